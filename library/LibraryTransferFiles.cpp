/*
 * Assembles the TransferFiles bundle for one data folder. It holds shared IR and preset file
 * stores plus callbacks for backup files, file sizes, safety backups and the preset cache. Each
 * lambda that needs the folder captures the path by value, so it stays valid after this function
 * returns.
 */
#include "library/LibraryTransferFiles.h"

#include "library/BackupFile.h"
#include "library/LibraryFiles.h"
#include "library/PresetCache.h"
#include "library/PresetFile.h"
#include "library/SafetyBackups.h"
#include "library/WavIrFiles.h"

#include <algorithm>

namespace tolvane {

TransferFiles LibraryTransferFiles(const std::filesystem::path& dataFolder) {
    TransferFiles files;
    files.irFiles = std::make_shared<WavIrFiles>(dataFolder);
    files.presetFiles = std::make_shared<PresetFileStore>();
    files.readBackup = [](const std::string& path) { return ReadBackupFile(path); };
    files.writeBackup = [](const std::string& path, std::span<const std::uint8_t> bytes) {
        return WriteBackupFile(path, bytes);
    };
    files.fileSize = [](const std::string& path) { return FileSize(path); };
    files.dataFolder = dataFolder.string();
    files.newSafetyBackupPath = [dataFolder]() -> std::string {
        std::error_code error;
        // The Safety Backups folder is created before a name is chosen. If creating it fails, the
        // caller gets an empty string instead of a path.
        std::filesystem::create_directories(SafetyBackupFolder(dataFolder), error);
        if (error) return {};
        // The name comes from the current local time. A name already taken in the same second gets
        // a numeric suffix.
        return NewSafetyBackupPath(dataFolder, std::chrono::system_clock::now()).string();
    };
    // Uses the default count, keeping the newest five backups.
    files.pruneSafetyBackups = [dataFolder] { PruneSafetyBackups(dataFolder); };
    files.cachedPreset = [dataFolder](int slot) -> std::optional<sets::Record> {
        // Reads the cached preset file for the slot at the record size; a failed read gives
        // nullopt.
        const auto bytes = ReadExactFile(PresetFilePath(dataFolder, slot), sets::kRecordBytes);
        if (!bytes) return std::nullopt;
        sets::Record record{};
        std::copy(bytes->begin(), bytes->end(), record.begin());
        return record;
    };
    return files;
}

} // namespace tolvane
