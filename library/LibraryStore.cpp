/*
 * Implements the device link's library interface over one stored data folder. Most methods forward
 * to the free functions of the preset and IR caches, passing folder_. ReadPresetFile does its own
 * work and copies an exact-length file read into a fixed-size array. DeleteCachedFiles also exists
 * as a free function, so that Clear Cache Data can be used without a LibraryStore.
 */
#include "library/LibraryStore.h"

#include "library/DataFolder.h"
#include "library/IrCache.h"
#include "library/LibraryFiles.h"
#include "library/PresetCache.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace tolvane {

void DeleteCachedFiles(const std::filesystem::path& dataFolder) {
    for (const char* name : {kPresetsFolder, kUserIrsFolder, kFactoryIrsFolder}) {
        // Paths are collected first and removed only after the iteration ends, so the folder is
        // not changed while it is being walked.
        std::vector<std::filesystem::path> doomed;
        std::error_code ec;
        // With an error_code, a missing folder gives an empty loop instead of an exception. The
        // same ec is then reused by the removes, and their failures are ignored.
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder / name, ec)) {
            std::error_code typeError;
            // A failed type query makes is_directory return false, so such an entry is still
            // removed if its extension is ".dat".
            if (!entry.is_directory(typeError) && entry.path().extension() == ".dat")
                doomed.push_back(entry.path());
        }
        for (const auto& path : doomed)
            std::filesystem::remove(path, ec);
    }
}

bool LibraryStore::WritePresetFile(int slot, const std::uint8_t* record) {
    // The tolvane:: qualification is needed, because an unqualified name here would find this
    // member function and not the free one. The same holds for the other forwarding methods.
    return tolvane::WritePresetFile(folder_, slot, record);
}

std::optional<std::array<std::uint8_t, kPresetRecordBytes>> LibraryStore::ReadPresetFile(int slot) {
    const auto bytes = ReadExactFile(PresetFilePath(folder_, slot), kPresetRecordBytes);
    // A failed read of the slot's file becomes "no record" for the caller.
    if (!bytes) return std::nullopt;
    std::array<std::uint8_t, kPresetRecordBytes> record{};
    std::copy(bytes->begin(), bytes->end(), record.begin());
    return record;
}

SlotFileLabels LibraryStore::LabelPresetsFromSlotFiles(int patchOffset) {
    return tolvane::LabelPresetsFromSlotFiles(folder_, patchOffset);
}

FolderScanLabels LibraryStore::LabelPresetsFromFolderScan(int patchOffset) {
    return tolvane::LabelPresetsFromFolderScan(folder_, patchOffset);
}

void LibraryStore::DeleteCachedFiles() {
    tolvane::DeleteCachedFiles(folder_);
}

bool LibraryStore::IrCached(int irNumber) {
    return IrRecordCached(folder_, irNumber);
}

std::string LibraryStore::UserIrName(int slot) {
    return tolvane::UserIrName(folder_, slot);
}

std::vector<CachedIrFile> LibraryStore::ListCachedIrs() {
    return tolvane::ListCachedIrs(folder_);
}

} // namespace tolvane
