#pragma once
// What the IR library page lists beside each user IR slot: the cached presets
// that play it. The index is built from the 128 preset cache files in one
// pass, so that a page of 288 slots asks the disk 128 times, not 288 × 128.

#include "device/LinkLibrary.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace tolvane::ui {

// The user IR slots the editor shows: eight custom banks of 32 and the factory bank.
inline constexpr int kIrLibrarySlots = 288;
inline constexpr int kIrSlotsPerLibraryBank = 32;

struct IrSlotUsers {
    // Preset slots 0..127, in order, whose cache file plays the user IR slot
    // at IR position 7 or 8.
    std::array<std::vector<int>, kIrLibrarySlots> presets;
    // How many of the 128 presets the cache holds: with fewer, a slot may have
    // users the index cannot know.
    int cachedPresets = 0;
    bool AllCached() const { return cachedPresets == kPresetSlotCount; }
};

// Reads the preset cache files of the data folder once; a missing file, or
// one that is not a whole preset record, counts as not cached.
IrSlotUsers IndexPresetCache(const std::filesystem::path& dataFolder);

// The users of a slot as the page shows them, numbered as the preset list
// numbers them (patchOffset 0 or 1): "3, 7, 11"; "none" when every preset is
// cached and none plays it; "not cached" when the cache cannot tell.
std::string UsersText(const std::vector<int>& presets, int patchOffset, bool allCached);

// "Custom Bank 2, row 6" or "Factory Bank, row 6": where the IR slot picker
// shows the slot.
std::string SlotPlace(int slot);

} // namespace tolvane::ui
