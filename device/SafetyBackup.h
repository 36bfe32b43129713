#pragma once
// The safety backup: before a transfer that overwrites what the pedal holds
// (Import All, a set import, a firmware update) the pedal's whole state is
// exported, as Export All would, into a file of the safety-backup folder.
// The transfer starts only once that file is written; when it cannot be made
// the user is asked whether to go on without it (default No). The question is
// asked outside any timer's function (Timer::RunOutsideFunction): the export
// ends inside the periodic task, and a question there would hold it.
//
// User-interface thread only.

#include "core/EditorSeam.h"
#include "device/BackupTransfer.h"
#include "device/LinkFlags.h"

#include <functional>
#include <memory>
#include <string>

namespace tolvane {

struct SafetyBackupHooks {
    // The path for a new safety backup (its folder made); empty when the
    // folder cannot be made.
    std::function<std::string()> newPath;
    // Deletes the older safety backups beyond the newest five.
    std::function<void()> prune;
    // A message shown once the current step is over (after CANCEL or RECONNECT).
    std::function<void(const std::string& text)> tellLater;
};

class SafetyBackup {
public:
    SafetyBackup(IEditorSeam& editor, BackupTransfer& backup, LinkFlags& link, SafetyBackupHooks hooks);

    // Backs the pedal up, then runs then; what names the transfer in the
    // question ("Import All"). A second call while one runs does nothing.
    void Before(const char* what, std::function<void()> then);
    // Exporting, or waiting for the user's answer.
    bool Running() const { return running_; }
    // The file the last safety backup was written to (empty before one).
    const std::string& LastPath() const { return lastPath_; }

private:
    void Done(const ExportOutcome& outcome);
    void AskToGoOn(const std::string& why);

    IEditorSeam& editor_;
    BackupTransfer& backup_;
    LinkFlags& link_;
    SafetyBackupHooks hooks_;
    std::function<void()> then_;
    std::string what_;
    std::string path_;
    std::string lastPath_;
    bool running_ = false;
    // A question posted to the event loop finds out whether this still exists.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace tolvane
