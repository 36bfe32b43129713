#pragma once
// Sets of presets: File > "Export Selected Presets as Set..." and File >
// "Import Set into Highlighted Slot...". Both run on the backup transfers:
// the export asks the pedal for the chosen presets and the user IRs they
// play and writes them as a set (device/SetContent.h); the import places the
// set's presets into consecutive slots and its IRs into user IR slots no
// other preset plays (or, asked first, one that is played), and restores
// that as Import All restores a backup, after a safety backup.
//
// User-interface thread only; the caller has checked that the pedal is
// connected and no backup transfer runs.

#include "core/EditorSeam.h"
#include "device/BackupTransfer.h"
#include "device/SetContent.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

struct SetTransferHooks {
    decltype(BackupHooks::readFile) readFile;
    decltype(BackupHooks::fileSize) fileSize;
    // The cached record of a preset slot; nullopt when there is none.
    std::function<std::optional<sets::Record>(int slot)> cachedRecord;
    // The number shown for slot 0 (the pedal's "PATCH OFFSET").
    std::function<int()> patchOffset;
    // A message shown once the current step is over (after CANCEL).
    std::function<void(const std::string& text)> tellLater;
};

class SetTransfer {
public:
    SetTransfer(IEditorSeam& editor, BackupTransfer& backup, std::string dataFolder, SetTransferHooks hooks);

    // The presets of slots, in that order, into a set file the user names.
    void ExportSet(const std::vector<int>& slots);
    // A set the user chooses, into the slots from firstSlot on.
    void ImportSet(int firstSlot);

private:
    std::optional<sets::ParsedSet> ReadSet(const std::string& path);
    // The presets of the cache outside [first, first + count) that play each user IR slot.
    std::array<std::vector<int>, backup::kUserIrSlots> IrUse(int first, int count) const;
    std::string Numbers(const std::vector<int>& slots) const;
    void ExportDone(const ExportOutcome& outcome);

    IEditorSeam& editor_;
    BackupTransfer& backup_;
    std::string dataFolder_;
    SetTransferHooks hooks_;
    std::string lastSetPath_;
};

} // namespace tolvane
