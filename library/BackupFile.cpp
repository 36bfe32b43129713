/*
 * Reads and writes a backup as one whole file, and summarises its bytes by splitting them into
 * messages, counting them and noting the preset slots and IR numbers they carry.
 */
#include "library/BackupFile.h"

#include "library/LibraryFiles.h"
#include "protocol/SysexConstants.h"

namespace tolvane {

std::optional<std::vector<std::uint8_t>> ReadBackupFile(const std::filesystem::path& path) {
    return ReadWholeFile(path, backup::kBufferSize);
}

bool WriteBackupFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return WriteWholeFile(path, bytes.data(), bytes.size());
}

std::optional<BackupSummary> SummariseBackup(std::span<const std::uint8_t> bytes) {
    const auto messages = backup::SplitMessages(bytes);
    // Bytes that do not split into messages give no summary at all.
    if (!messages) return std::nullopt;
    BackupSummary summary;
    summary.messages = messages->size();
    for (const auto& m : *messages) {
        const auto message = bytes.subspan(m.offset, m.length);
        const std::uint8_t command = message[sysex::kOffsetCommand];
        // A preset dump adds its block index as a slot; an IR stream start adds a number from two
        // bytes, high times 128 plus low: 1 and 5 give 133.
        if (command == sysex::command::kPresetDump)
            summary.presetSlots.push_back(message[sysex::kOffsetBlockIndex]);
        else if (command == sysex::command::kIrStreamStart)
            summary.irNumbers.push_back(message[sysex::kOffsetStreamItem] * 128 +
                                        message[sysex::kOffsetStreamItem + 1]);
    }
    return summary;
}

} // namespace tolvane
