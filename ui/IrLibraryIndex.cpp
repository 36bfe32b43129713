/*
 * Builds the index of user-IR users from the preset cache files in one pass, and formats what the
 * IR library page shows beside a slot: its users and its bank and row.
 */
#include "ui/IrLibraryIndex.h"

#include "device/IrUploadFiles.h"
#include "library/LibraryFiles.h"
#include "library/PresetCache.h"

namespace tolvane::ui {

namespace {

constexpr int kCustomBanks = 8;

} // namespace

IrSlotUsers IndexPresetCache(const std::filesystem::path& dataFolder) {
    IrSlotUsers users;
    // Presets are visited in ascending order, so each slot's list comes out sorted. A file
    // ReadExactFile rejects adds nothing and is not counted as cached.
    for (int preset = 0; preset < kPresetSlotCount; ++preset) {
        const auto record = ReadExactFile(PresetFilePath(dataFolder, preset), kPresetRecordBytes);
        if (!record) continue;
        ++users.cachedPresets;
        const std::span<const std::uint8_t, kPresetRecordBytes> bytes(record->data(), kPresetRecordBytes);
        for (int slot = 0; slot < kIrLibrarySlots; ++slot)
            if (PresetPlaysUserIr(bytes, slot))
                users.presets[static_cast<std::size_t>(slot)].push_back(preset);
    }
    return users;
}

std::string UsersText(const std::vector<int>& presets, int patchOffset, bool allCached) {
    if (presets.empty()) return allCached ? "none" : "not cached";
    std::string text;
    for (const int preset : presets)
        text += (text.empty() ? "" : ", ") + std::to_string(preset + patchOffset);
    return text;
}

std::string SlotPlace(int slot) {
    const int bank = slot / kIrSlotsPerLibraryBank;
    const std::string row = ", row " + std::to_string(slot % kIrSlotsPerLibraryBank + 1);
    // Banks 0 to 7 are custom and any higher bank is the factory bank. Slot 37 gives "Custom Bank
    // 2, row 6" and slot 261 gives "Factory Bank, row 6".
    if (bank < kCustomBanks) return "Custom Bank " + std::to_string(bank + 1) + row;
    return "Factory Bank" + row;
}

} // namespace tolvane::ui
