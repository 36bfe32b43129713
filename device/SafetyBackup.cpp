/*
 * Runs an export of the pedal into a new safety-backup file before a caller's transfer, and then
 * runs the caller's continuation. Before stores the continuation and its name and starts the
 * export through BackupTransfer. Done receives the export's outcome. Every failure before or after
 * the export goes through AskToGoOn, which asks the user on the event loop and runs the
 * continuation only on Yes. running_ stays true from Before until the continuation is run or
 * dropped, so overlapping requests are ignored.
 */
#include "device/SafetyBackup.h"

#include "core/Timer.h"

namespace tolvane {
namespace {

constexpr const char* kNotConnected = "the pedal is not connected.";
constexpr const char* kBusy = "Export All or Import All is still running.";
constexpr const char* kNoFolder = "the folder \"Safety Backups\" cannot be made.";

} // namespace

SafetyBackup::SafetyBackup(IEditorSeam& editor, BackupTransfer& backup, LinkFlags& link,
                           SafetyBackupHooks hooks)
    : editor_(editor), backup_(backup), link_(link), hooks_(std::move(hooks)) {}

void SafetyBackup::Before(const char* what, std::function<void()> then) {
    // A request made while another is exporting or waiting for an answer is dropped, and its then
    // is never run.
    if (running_) return;
    running_ = true;
    then_ = std::move(then);
    what_ = what;
    if (!link_.connected) {
        AskToGoOn(kNotConnected);
        return;
    }
    path_ = hooks_.newPath ? hooks_.newPath() : std::string();
    if (path_.empty()) {
        AskToGoOn(kNoFolder);
        return;
    }
    // A false result from ExportTo is treated as another transfer still running.
    if (!backup_.ExportTo(path_, [this](const ExportOutcome& outcome) { Done(outcome); })) AskToGoOn(kBusy);
}

void SafetyBackup::Done(const ExportOutcome& outcome) {
    if (outcome.cancelled) {
        // CANCEL (or RECONNECT) ends the transfer that asked for the backup too.
        running_ = false;
        then_ = nullptr;
        std::string what = what_;
        // The name is capitalised to start a sentence: "firmware update" becomes "Firmware update
        // was not started."
        if (!what.empty() && what[0] >= 'a' && what[0] <= 'z')
            what[0] = static_cast<char>(what[0] - 'a' + 'A');
        if (hooks_.tellLater)
            hooks_.tellLater("No safety backup was made: " + outcome.why + "\n" + what + " was not started.");
        return;
    }
    if (!outcome.written) {
        AskToGoOn(outcome.why);
        return;
    }
    lastPath_ = path_;
    // Only now: a failed backup must not cost one of the kept ones.
    if (hooks_.prune) hooks_.prune();
    running_ = false;
    // running_ and then_ are cleared before the call, so then may itself start another safety
    // backup.
    const auto then = std::move(then_);
    then_ = nullptr;
    if (then) then();
}

void SafetyBackup::AskToGoOn(const std::string& why) {
    Timer::RunOutsideFunction([this, why, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired()) return;
        const std::string text = "The safety backup of the pedal could not be made:\n" + why +
                                 "\nGo on with " + what_ + " anyway?";
        const bool goOn = editor_.AskUser(text, "", AskButtons::YesNo) == AskResult::Yes;
        // Checked again because the object may be destroyed while the modal question is open.
        if (alive.expired()) return;
        running_ = false;
        const auto then = std::move(then_);
        then_ = nullptr;
        if (goOn && then) then();
    });
}

} // namespace tolvane
