#pragma once
// The transfers of the device link, wired into the plug-in: IR upload,
// firmware update, IR download and display, backup export and restore, and
// preset files. The wiring owns the components and what only they share (the
// transfer buffer, the IR slot view's rows); the IR sample buffer is the
// plug-in's, since the editor draws it. The wiring fills the plug-in's call
// points, so that the periodic task, the receive entry and the menu reach them.
//
// Some steps always run on the user-interface thread, queued there when the
// pedal's answer that asks for them arrives on the audio thread: refreshing
// the IR display (its sample buffer is drawn by that thread, and loading it
// reads files), loading the second IR of a preset file (the file's path
// belongs to the user's file question), showing a bank of the IR slot view,
// checking a restore against the presets read back and emptying the caches
// after a restore (these build text or touch files). The receive entry's
// own cache writes go through the plug-in's CacheHandOver.
//
// The device link sits below the library, so the files the transfers use come
// in through interfaces; whoever builds the plug-in supplies the library's
// implementations (TransferFiles) with Tolvane::SetTransferFiles.

#include "core/Snapshot.h"
#include "device/BackupTransfer.h"
#include "device/FirmwareUpdate.h"
#include "device/IrDisplay.h"
#include "device/IrDownload.h"
#include "device/IrUpload.h"
#include "device/IrUploadFiles.h"
#include "device/PresetFileTransfer.h"
#include "device/PresetFileTransferStore.h"
#include "device/SafetyBackup.h"
#include "device/SetTransfer.h"
#include "device/SlotWrites.h"
#include "device/TransferBuffer.h"

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

class Tolvane;

// The text of an IR slot view row, held in place (the clock reads it too).
struct SlotViewText {
    char text[ir::kNameLength + 16] = {};
    std::string_view View() const { return std::string_view(text, strnlen(text, sizeof text)); }
};

struct TransferFiles {
    // WAV files and the IR cache files.
    std::shared_ptr<IIrFiles> irFiles;
    // Preset files (".dvp").
    std::shared_ptr<IPresetFileStore> presetFiles;
    // Backup files (".dvb"), whole.
    decltype(BackupHooks::readFile) readBackup;
    decltype(BackupHooks::writeFile) writeBackup;
    decltype(BackupHooks::fileSize) fileSize;
    // Where the export's file question starts.
    std::string dataFolder;
    // A new safety backup's path (its folder made; empty when it cannot be
    // made), and the deletion of all but the newest five.
    std::function<std::string()> newSafetyBackupPath;
    std::function<void()> pruneSafetyBackups;
    // The cached record of a preset slot (nullopt: none), for where a set's
    // IRs may go.
    std::function<std::optional<sets::Record>(int slot)> cachedPreset;
};

class TransferWiring {
public:
    static constexpr int kSlotViewRows = 32;
    // The user IR slots the editor shows: eight custom banks and the factory bank.
    static constexpr int kShownUserIrSlots = 288;

    // Fills plugin.Transfers(); the plug-in outlives the wiring.
    TransferWiring(Tolvane& plugin, TransferFiles files);

    IrUpload& Upload() { return upload_; }
    FirmwareUpdate& Firmware() { return firmware_; }
    IrDownload& Download() { return download_; }
    IrDisplay& Display() { return display_; }
    BackupTransfer& Backup() { return backup_; }
    SafetyBackup& Safety() { return safety_; }
    // Import All of a backup file already chosen (a safety backup), with the
    // refusals of the menu's Import All.
    void RestoreFile(const std::string& path);
    // File > "Export Selected Presets as Set..." (slots in the order chosen)
    // and File > "Import Set into Highlighted Slot...", with the refusals of
    // the menu's Import All.
    void ExportSet(const std::vector<int>& slots);
    void ImportSet(int firstSlot);
    // The progress panel's CANCEL: ends the backup export or restore that runs.
    void CancelTransfer();
    PresetFileTransfer& PresetFile() { return presetFile_; }
    SlotWrites& Slots() { return slots_; }

    // The text of an IR slot view row: what the pedal's name blocks or an
    // upload last put there, else the library's name for the slot.
    std::string SlotViewName(int slot);
    // The same without allocating, for the clock thread.
    SlotViewText SlotViewTextOf(int slot);
    // The numbers shown for the cached presets, other than the current one,
    // that play user IR slot at IR position 7 or 8 (user-interface thread).
    std::vector<int> OtherPresetsUsing(int slot);

    // The name the pedal's name blocks gave a user IR slot (0..287), whatever
    // bank the slot view shows; nullopt until one arrived. The count grows
    // with every name that arrives, so a reader can tell that there are new ones.
    std::optional<std::string> PedalIrName(int slot) const;
    int PedalNamesArrived() const { return pedalNamesArrived_.load(); }

    // User-interface thread: user IR slot's record goes to the cache and the
    // pedal again under a new name (the pedal has no message that writes a
    // name alone), and every row that shows the slot's name follows: the IR
    // slot view, and the IR page's rows 7 and 8 where the current preset
    // plays the slot.
    void RenameUserIr(int slot, const ir::RecordBytes& record, const std::string& name);
    // Those rows show the name the cache holds for the slot now (after an
    // upload that failed, the cache has its earlier record back).
    void ShowUserIrName(int slot);

    // The data folder the library's files live in.
    const std::string& DataFolder() const { return files_.dataFolder; }

private:
    void FillCallPoints();
    // Import All and Export All need the pedal and one of them at a time:
    // otherwise the user is told why nothing starts (true).
    bool Refused();
    void SetSlotViewRow(int row, std::string_view text);
    int Param(int index) const;
    int UserIrNumber(int highIndex, int lowIndex) const;
    void Refresh();
    void FactoryIrWritten(int factoryIndex);

    IrUploadHooks UploadHooks();
    IrDownloadHooks DownloadHooks();
    IrDisplayHooks DisplayHooks();
    BackupHooks BackupFileHooks();
    SafetyBackupHooks SafetyHooks();
    SetTransferHooks SetHooks();
    PresetFileHooks PresetHooks();
    SlotWriteHooks SlotHooks();
    // Why the librarian may not write now; nullptr when it may.
    const char* SlotWriteRefusal() const;

    Tolvane& plugin_;
    TransferFiles files_;
    TransferBuffer transfer_;

    // The slot view's rows for the bank of parameter 77, written by the
    // user-interface thread (a bank change, an upload) and the audio thread
    // (name blocks), read by both: each row is replaced and read whole.
    struct RowText {
        bool set = false;
        char text[ir::kNameLength + 16] = {};
    };
    std::array<Snapshot<RowText>, kSlotViewRows> rows_;
    // The pedal's names of every shown slot: written by name blocks (audio
    // thread), read by the IR library (user-interface thread).
    std::array<Snapshot<RowText>, kShownUserIrSlots> pedalNames_;
    std::atomic<int> pedalNamesArrived_{0};
    // A rename re-sends a record for no IR position: the upload must not
    // take it for a new IR of the position last imported into.
    std::atomic<bool> renaming_{false};
    // Ids of the steps queued to the user-interface thread.
    int refreshAction_ = -1;
    int loadSecondIrAction_ = -1;
    // The check of a restore once the presets were read back (it builds its
    // report as text), and the end of a restore's emptying of the caches.
    int verifyRestoreAction_ = -1;
    int clearCacheAction_ = -1;
    // Showing a bank of the slot view (it names every row, as text).
    int showBankAction_ = -1;
    // The end of a slot write, once its last answer arrived on the clock.
    int finishSlotsAction_ = -1;

    IrUpload upload_;
    FirmwareUpdate firmware_;
    IrDownload download_;
    IrDisplay display_;
    BackupTransfer backup_;
    SafetyBackup safety_;
    SetTransfer sets_;
    PresetFileTransfer presetFile_;
    SlotWrites slots_;
};

} // namespace tolvane
