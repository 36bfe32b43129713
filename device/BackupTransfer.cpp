/*
 * Runs the two long backup transfers with the pedal over SysEx, one at a time because both use
 * buffer_. Export asks for each chosen preset slot, then for every user IR those presets use, and
 * collects the answers in buffer_. It writes the file through the hooks and reads it back before
 * reporting. Restore checks a file, splits it into messages and sends them one per tick, each
 * after the pedal's status for the previous one. Ticks drive both transfers (OnExportTick,
 * OnRestoreTick, and Watch for timeouts), while answers arrive through OnExportMessage and
 * OnStatus; the export hand-over between them goes through the atomic answerState_ word.
 */
#include "device/BackupTransfer.h"

#include "device/FileNames.h"
#include "device/LinkTags.h"
#include "device/TransferTimeouts.h"
#include "protocol/SysexBuilders.h"
#include "protocol/SysexChecksum.h"

#include <algorithm>

#include <cstdio>
#include <filesystem>

// Sections: 1. export  2. restore

namespace tolvane {
namespace {

constexpr const char* kCommunicationError = "Communication error!";
constexpr const char* kOverwriteQuestion =
    "This operation will overwrite the current Presets!\nAre you sure to continue?";
constexpr const char* kExportAnswerTooLarge =
    "Export All stopped: the pedal sent an answer larger than any IR.";
constexpr const char* kExportNotWritten =
    "The backup file could not be written (folder not writable or disk full).\nAn earlier file is unchanged.";
constexpr const char* kNotABackup = "This file is not a backup of the pedal.\nNothing was sent.";
constexpr const char* kExportNoAnswer = "Export All stopped: the pedal did not answer.";
constexpr const char* kExportLinkLost = "Export All stopped: the link to the pedal was lost.";
constexpr const char* kExportByReconnect = "Export All stopped by RECONNECT.";
constexpr const char* kExportPortsGone = "Export All stopped: the pedal's MIDI ports went away.";
constexpr const char* kExportCancelled = "Export All cancelled.";
// Said after the restore's name ("Import All", "Import Set").
constexpr const char* kRestoreNoAnswer = "stopped: the pedal did not answer.";
constexpr const char* kRestoreByReconnect = "stopped by RECONNECT.";
constexpr const char* kRestorePortsGone = "stopped: the pedal's MIDI ports went away.";
constexpr const char* kRestoreLinkLost = "stopped: the link to the pedal was lost.";
constexpr const char* kRestoreCancelled = "cancelled.";
constexpr const char* kExportUnreadable =
    "The backup file was written but does not read back as a backup.\nPlease export again.";
constexpr const char* kNotOpened = "This backup file cannot be opened.\nNothing was sent.";
constexpr const char* kTooLarge =
    "This file is larger than 1 MiB and cannot be a backup of the pedal.\nNothing was sent.";

} // namespace

BackupTransfer::BackupTransfer(ISysExSender& sender, IEditorSeam& editor, LinkFlags& link,
                               std::atomic<bool>& bulkStartPending, std::string dataFolder, BackupHooks hooks)
    : sender_(sender), editor_(editor), link_(link), bulkStartPending_(bulkStartPending),
      dataFolder_(std::move(dataFolder)), hooks_(std::move(hooks)) {}

void BackupTransfer::ShowPanel(bool show) {
    if (show) {
        editor_.ShowGroup(link::kGroupProgress);
        editor_.ShowGroup(link::kGroupProgressCancel);
    } else {
        editor_.HideGroup(link::kGroupProgressCancel);
        editor_.HideGroup(link::kGroupProgress);
    }
}

// A fraction of 0.375 sets the knob to 0.375 and the text to "37 %", truncated rather than
// rounded.
void BackupTransfer::Progress(double fraction) {
    editor_.SetControlValueByTag(link::kTagProgressKnob, fraction);
    char text[16];
    std::snprintf(text, sizeof text, "%d %%", static_cast<int>(fraction * 100.0));
    editor_.SetTextByTag(link::kTagProgressText, text);
}

// ---- 1. export ----

// The word of answerState_: the phase in bits 0-1, an IR (rather than a
// preset) asked for in bit 2, its slot in bits 3-11, and from bit 12 a count of
// the requests. The count keeps an answer that arrives after its request was
// given up from being taken for the next one.
namespace {

// The four phases fill both bits of kPhaseBits.
enum : std::uint32_t { kIdle = 0, kWaiting = 1, kAnswered = 2, kOversized = 3 };
constexpr std::uint32_t kPhaseBits = 3;
constexpr std::uint32_t kIrBit = 4;
constexpr int kSlotShift = 3;
// Nine bits, so slots 0..511 fit between the IR bit and the count.
constexpr std::uint32_t kSlotMask = 0x1FF;
constexpr int kCountShift = 12;

constexpr std::uint32_t Phase(std::uint32_t word) {
    return word & kPhaseBits;
}
constexpr std::uint32_t WithPhase(std::uint32_t word, std::uint32_t phase) {
    return (word & ~kPhaseBits) | phase;
}
constexpr bool ForIr(std::uint32_t word) {
    return (word & kIrBit) != 0;
}
constexpr int Slot(std::uint32_t word) {
    return static_cast<int>((word >> kSlotShift) & kSlotMask);
}
// The word after previous: the next count, phase as given.
constexpr std::uint32_t Next(std::uint32_t previous, std::uint32_t phase, bool ir = false, int slot = 0) {
    // Example: from count 5, Next(previous, kWaiting, true, 7) gives (6 << 12) | (7 << 3) | 4 | 1
    // = 24637.
    return (((previous >> kCountShift) + 1) << kCountShift) |
           (static_cast<std::uint32_t>(slot) << kSlotShift) | (ir ? kIrBit : 0) | phase;
}

} // namespace

namespace {

std::vector<int> EverySlot() {
    std::vector<int> slots(backup::kPresetCount);
    for (int slot = 0; slot < backup::kPresetCount; ++slot)
        slots[static_cast<std::size_t>(slot)] = slot;
    return slots;
}

} // namespace

void BackupTransfer::ExportAll() {
    // One backup transfer at a time: both use the one buffer.
    if (exportActive_ || restoreActive_) return;
    // Proposes the last backup path, or the default name the first time.
    const std::string proposed = lastBackupPath_.empty() ? kDefaultName : lastBackupPath_;
    const std::string chosen = editor_.AskForFile(FileAction::Save, "dvb", dataFolder_, proposed);
    if (chosen.empty()) return;
    lastBackupPath_ = WithExtension(chosen, "dvb");
    // With no callback, FinishExport and AbandonExport report through AskUser.
    done_ = nullptr;
    shape_ = nullptr;
    BeginExport(EverySlot(), lastBackupPath_);
}

bool BackupTransfer::ExportTo(const std::string& path, ExportDone done) {
    return ExportSlots(EverySlot(), path, nullptr, std::move(done));
}

bool BackupTransfer::ExportSlots(std::vector<int> slots, const std::string& path, Shape shape,
                                 ExportDone done) {
    // Returns false without starting when busy or given no slots; otherwise done is called once,
    // through TellExportDone, when the export ends.
    if (exportActive_ || restoreActive_ || slots.empty()) return false;
    done_ = std::move(done);
    shape_ = std::move(shape);
    BeginExport(std::move(slots), path);
    return true;
}

void BackupTransfer::BeginExport(std::vector<int> slots, const std::string& path) {
    exportPath_ = path;
    exportSlots_ = std::move(slots);
    cancelRequested_ = false;
    buffer_.clear();
    buffer_.reserve(backup::kBufferSize);
    presetCounter_ = 0;
    presetsReceived_ = 0;
    irCounter_ = 0;
    neededIr_.fill(false);
    // Bumps the count, so a late answer to a request from an earlier export fails Keep's
    // compare-exchange.
    answerState_.store(Next(answerState_.load(), kIdle));
    exportActive_ = true;
}

// Each tick sends at most one request. The next one goes out only after the previous answer has
// been taken, presets first and then IRs, so neededIr_ is complete before any IR is asked for.
void BackupTransfer::OnExportTick() {
    if (!exportActive_) return;
    if (!link_.connected) {
        AbandonExport(kExportLinkLost);
        return;
    }
    const std::uint32_t request = answerState_.load(std::memory_order_acquire);
    switch (Phase(request)) {
    case kWaiting:
        return;
    case kOversized:
        AbandonExport(kExportAnswerTooLarge);
        return;
    case kAnswered:
        TakeAnswer(request);
        // Taken once: the next tick may have nothing more to ask.
        answerState_.store(WithPhase(request, kIdle));
        break;
    default:
        break;
    }
    // A new request starts here, so Watch's wait starts again.
    waitTicks_ = 0;
    if (presetCounter_ < static_cast<int>(exportSlots_.size())) {
        Ask(request, false, exportSlots_[static_cast<std::size_t>(presetCounter_++)]);
        return;
    }
    // Example: with IRs 2 and 5 needed, the ticks ask for 2 (counter 3), then 5 (counter 6), then
    // find none and set the counter to kUserIrSlots; the tick after that finishes.
    if (irCounter_ < backup::kUserIrSlots) {
        int slot = irCounter_;
        while (slot < backup::kUserIrSlots && !neededIr_[static_cast<std::size_t>(slot)])
            ++slot;
        irCounter_ = slot == backup::kUserIrSlots ? slot : slot + 1;
        if (slot < backup::kUserIrSlots) Ask(request, true, slot);
        return;
    }
    FinishExport();
}

void BackupTransfer::Ask(std::uint32_t previous, bool ir, int slot) {
    // Waiting before the request leaves: its answer may come at once.
    answerState_.store(Next(previous, kWaiting, ir, slot), std::memory_order_release);
    if (ir) {
        const auto message = sysex::BuildRequestImpulseResponse(slot);
        sender_.SendSysEx(message.data(), message.size());
    } else {
        const auto message = sysex::BuildRequestPreset(static_cast<std::uint8_t>(slot));
        sender_.SendSysEx(message.data(), message.size());
    }
}

void BackupTransfer::TakeAnswer(std::uint32_t request) {
    // answer_ holds answerLength_ bytes, collected by Keep.
    const auto answer = std::span<const std::uint8_t>(answer_).first(answerLength_);
    // Fits the reserve: see kLargestAnswer.
    buffer_.insert(buffer_.end(), answer.begin(), answer.end());
    ShowPanel(true);
    if (ForIr(request)) {
        editor_.SetTextByTag(link::kTagProgressCaption, link::kTextExportingIrs);
        // irCounter_ is one past the slot asked for, so the last IR shows a full bar.
        Progress(irCounter_ / static_cast<double>(backup::kUserIrSlots));
        return;
    }
    // Empty entries from UsedIrSlots are skipped; each slot named marks that IR for the IR phase.
    for (const auto slot : backup::UsedIrSlots(answer))
        if (slot) neededIr_[static_cast<std::size_t>(*slot)] = true;
    ++presetsReceived_;
    editor_.SetTextByTag(link::kTagProgressCaption, link::kTextExportingPresets);
    Progress(presetsReceived_ / static_cast<double>(exportSlots_.size()));
}

void BackupTransfer::FinishExport() {
    exportActive_ = false;
    std::string why;
    std::optional<std::vector<std::uint8_t>> content;
    // A shape may refuse the content by returning nothing, with its reason in why; then nothing is
    // written.
    if (shape_)
        content = shape_(std::move(buffer_), why);
    else
        content = std::move(buffer_);
    // buffer_ was moved from, so it is cleared before it is used again.
    buffer_.clear();
    // Written, then read back and taken apart as a restore would, before
    // success is reported.
    const bool written = content && hooks_.writeFile && hooks_.writeFile(exportPath_, *content);
    bool readsBack = false;
    if (written && hooks_.readFile) {
        const auto back = hooks_.readFile(exportPath_);
        // It reads back only if the bytes are identical, split into messages, and have every IR
        // stream complete.
        readsBack = back && *back == *content && backup::SplitMessages(*back) &&
                    backup::StreamsComplete(*back, *backup::SplitMessages(*back));
    }
    if (done_) {
        ShowPanel(false);
        if (!content) {
            TellExportDone({false, false, why});
            return;
        }
        // The second field is the flag that AbandonExport fills from cancelRequested_; a finished
        // export is never cancelled.
        TellExportDone({written && readsBack, false,
                        !written    ? kExportNotWritten
                        : readsBack ? std::string()
                                    : kExportUnreadable});
        return;
    }
    // With no editor open, and no callback, the outcome goes unreported.
    if (!editor_.IsEditorOpen()) return;
    ShowPanel(false);
    editor_.AskUser(!written    ? kExportNotWritten
                    : readsBack ? link::kTextFinished
                                : kExportUnreadable,
                    "", AskButtons::Ok);
}

void BackupTransfer::AbandonExport(const char* message) {
    // The exchange makes only the first call act, even if several end reasons arrive.
    if (!exportActive_.exchange(false)) return;
    // An answer still on its way is no longer taken.
    answerState_.store(Next(answerState_.load(), kIdle), std::memory_order_release);
    buffer_.clear();
    ShowPanel(false);
    if (done_) {
        TellExportDone({false, cancelRequested_.exchange(false), message});
        return;
    }
    // snprintf cuts the message to 160 characters.
    char text[160];
    std::snprintf(text, sizeof text, "%s\n%d of %d presets were received; no file was written.", message,
                  presetsReceived_, static_cast<int>(exportSlots_.size()));
    // A cancelled export is told through tellLater when that hook exists, otherwise through an Ok
    // dialog at once.
    Tell(text, cancelRequested_.exchange(false));
}

void BackupTransfer::Tell(const std::string& text, bool later) {
    if (later && hooks_.tellLater)
        hooks_.tellLater(text);
    else
        editor_.AskUser(text, "", AskButtons::Ok);
}

void BackupTransfer::TellExportDone(ExportOutcome outcome) {
    // Taken first: done may start the next transfer, which sets its own.
    const ExportDone done = std::move(done_);
    done_ = nullptr;
    shape_ = nullptr;
    if (done) done(outcome);
}

void BackupTransfer::CancelByUser() {
    // An export stops at once; a restore only marks the request and ends in OnRestoreTick, unless
    // it can stop now.
    if (exportActive_) {
        cancelRequested_ = true;
        AbandonExport(kExportCancelled);
        return;
    }
    if (!restoreActive_) return;
    cancelRequested_ = true;
    // Nothing in flight: the restore ends now; otherwise after the answer.
    if (restoreSendNext_ && !InsideStream(messageIndex_)) StopRestore(kRestoreCancelled);
}

void BackupTransfer::Watch() {
    // A restore waits while restoreSendNext_ is false, that is, while a sent message still waits
    // for its status.
    const bool waiting =
        (exportActive_ && Phase(answerState_.load()) == kWaiting) || (restoreActive_ && !restoreSendNext_);
    if (!waiting) {
        waitTicks_ = 0;
        return;
    }
    // A timeout takes kAnswerTimeoutTicks consecutive waiting ticks; any tick spent not waiting
    // starts the count again.
    if (++waitTicks_ < kAnswerTimeoutTicks) return;
    waitTicks_ = 0;
    if (exportActive_)
        AbandonExport(kExportNoAnswer);
    else
        StopRestore(kRestoreNoAnswer);
}

void BackupTransfer::Cancel(link::LinkEnd why) {
    // An export someone else asked for ends as cancelled: the user ended
    // the link, and no question may open from here.
    if (exportActive_ && done_) cancelRequested_ = true;
    // Each link-end reason stops whichever transfer is active with its own text.
    switch (why) {
    case link::LinkEnd::Reconnect:
        if (exportActive_) AbandonExport(kExportByReconnect);
        if (restoreActive_) StopRestore(kRestoreByReconnect);
        break;
    case link::LinkEnd::PortsGone:
        if (exportActive_) AbandonExport(kExportPortsGone);
        if (restoreActive_) StopRestore(kRestorePortsGone);
        break;
    case link::LinkEnd::LinkLost:
        if (exportActive_) AbandonExport(kExportLinkLost);
        if (restoreActive_) StopRestore(kRestoreLinkLost);
        break;
    }
}

bool BackupTransfer::OnExportMessage(std::span<const std::uint8_t> message) {
    using namespace sysex;
    const std::uint32_t request = answerState_.load(std::memory_order_acquire);
    // Only an answer to a request still waiting is taken. Returning false leaves the message to
    // other handlers; true means it was consumed.
    if (Phase(request) != kWaiting || message.size() <= kOffsetCommand) return false;
    const std::uint8_t command = message[kOffsetCommand];
    if (!ForIr(request)) {
        // A preset answer is one dump of exactly the block length, for the slot asked for.
        if (command != command::kPresetDump || message.size() != kBlockLength ||
            message[kOffsetBlockIndex] != Slot(request))
            return false;
        // A preset answer is a single message, so it starts and ends here.
        answerLength_ = 0;
        return Keep(request, message, true);
    }
    switch (command) {
    case command::kIrStreamStart:
        if (message.size() != kStreamStartLength ||
            Join14(message[kOffsetStreamItem], message[kOffsetStreamItem + 1]) != Slot(request))
            return false;
        // The stream start must name the asked slot; its request word is kept so that only this
        // stream's data and end are taken.
        streamFor_ = request;
        answerLength_ = 0;
        return Keep(request, message, false);
    case command::kIrStreamData:
    case command::kIrStreamEnd:
        // Only inside the stream that answers this request.
        if (streamFor_ != request) return false;
        // Zero never equals a waiting request, whose phase bits are 1.
        if (command == command::kIrStreamEnd) streamFor_ = 0;
        return Keep(request, message, command == command::kIrStreamEnd);
    default:
        return false;
    }
}

bool BackupTransfer::Keep(std::uint32_t request, std::span<const std::uint8_t> message, bool last) {
    // Too large for answer_: the stream is dropped and the tick sees kOversized. The message is
    // still reported as consumed.
    if (answerLength_ + message.size() > answer_.size()) {
        streamFor_ = 0;
        answerState_.compare_exchange_strong(request, WithPhase(request, kOversized),
                                             std::memory_order_release, std::memory_order_relaxed);
        return true;
    }
    std::copy(message.begin(), message.end(), answer_.begin() + static_cast<std::ptrdiff_t>(answerLength_));
    answerLength_ += message.size();
    // Handed over only if the request still waits (it may have been given up).
    if (last)
        answerState_.compare_exchange_strong(request, WithPhase(request, kAnswered),
                                             std::memory_order_release, std::memory_order_relaxed);
    return true;
}

// ---- 2. restore ----

void BackupTransfer::ImportAll() {
    if (exportActive_ || restoreActive_) return;
    // Only Cancel stops here; any other answer goes on.
    if (editor_.AskUser(kOverwriteQuestion, "", AskButtons::OkCancel) == AskResult::Cancel) return;
    const std::string directory = lastBackupPath_.empty()
                                      ? std::string()
                                      : std::filesystem::path(lastBackupPath_).parent_path().string();
    const std::string path = editor_.AskForFile(FileAction::Open, "dvb", directory, "");
    if (path.empty()) return;
    lastBackupPath_ = path;
    LoadAndRestore(path);
}

void BackupTransfer::ImportFile(const std::string& path) {
    if (exportActive_ || restoreActive_) return;
    if (editor_.AskUser(kOverwriteQuestion, "", AskButtons::OkCancel) == AskResult::Cancel) return;
    LoadAndRestore(path);
}

void BackupTransfer::LoadAndRestore(const std::string& path) {
    // Without a size, from a missing hook or a failed query, the file is not read and counts as
    // not opened.
    const auto size = hooks_.fileSize ? hooks_.fileSize(path) : std::nullopt;
    if (size && *size > backup::kBufferSize) {
        editor_.AskUser(kTooLarge, "", AskButtons::Ok);
        return;
    }
    auto content = size && hooks_.readFile ? hooks_.readFile(path) : std::nullopt;
    if (!content) {
        editor_.AskUser(kNotOpened, "", AskButtons::Ok);
        return;
    }
    auto messages = backup::SplitMessages(*content);
    // A stream without its end would leave the restore waiting for good.
    if (!messages || !backup::StreamsComplete(*content, *messages)) {
        // A damaged file would send messages cut at the wrong places.
        editor_.AskUser(kNotABackup, "", AskButtons::Ok);
        return;
    }
    Restore(std::move(*content), std::move(*messages), "Import All");
}

void BackupTransfer::Restore(std::vector<std::uint8_t> content, std::vector<backup::MessageSpan> messages,
                             const char* what) {
    // Without a beforeRestore hook the restore starts at once. Otherwise it starts only if and
    // when the hook calls the continuation, which captures this, so this object must outlive it.
    if (!hooks_.beforeRestore) {
        StartRestore(std::move(content), std::move(messages), what);
        return;
    }
    // Shared: the step is copied into the safety backup's keeping.
    auto held = std::make_shared<std::pair<std::vector<std::uint8_t>, std::vector<backup::MessageSpan>>>(
        std::move(content), std::move(messages));
    hooks_.beforeRestore(
        what, [this, held, what] { StartRestore(std::move(held->first), std::move(held->second), what); });
}

void BackupTransfer::StartRestore(std::vector<std::uint8_t> content,
                                  std::vector<backup::MessageSpan> messages, const char* what) {
    // Checked again because another transfer may have started while beforeRestore ran; an empty
    // message list starts nothing.
    if (exportActive_ || restoreActive_ || messages.empty()) return;
    buffer_ = std::move(content);
    messages_ = std::move(messages);
    restoreName_ = what;
    messageIndex_ = 0;
    restoreSum_ = 0;
    cancelRequested_ = false;
    for (auto& w : written_)
        w = false;
    restoreSendNext_ = true;
    // The first tick sends the bulk-transfer start before any message.
    bulkStartPending_ = true;
    restoreActive_ = true;
    // The panel is set up only when the editor is open.
    if (editor_.IsEditorOpen()) {
        Progress(0.0);
        editor_.SetTextByTag(link::kTagProgressCaption, link::kTextImportingBackup);
        ShowPanel(true);
    }
}

void BackupTransfer::OnRestoreTick() {
    // It acts only while the link is up and no status is awaited.
    if (!restoreActive_ || !link_.connected || !restoreSendNext_) return;
    // Cancelled: the message in flight has been answered; an IR stream is
    // finished first, so that the pedal never holds half of one.
    if (cancelRequested_ && !InsideStream(messageIndex_)) {
        StopRestore(kRestoreCancelled);
        return;
    }
    if (bulkStartPending_) {
        bulkStartPending_ = false;
        const auto begin = sysex::BuildBulkTransfer(true);
        sender_.SendSysEx(begin.data(), begin.size());
        // The bulk start is sent on its own tick and leaves restoreSendNext_ set, so the first
        // message goes out on the next tick without waiting for a status.
        return;
    }
    // From here a status is awaited, and Watch counts the ticks until it comes.
    restoreSendNext_ = false;
    waitTicks_ = 0;
    const std::size_t index = messageIndex_;
    if (index >= messages_.size()) return;
    const backup::MessageSpan where = messages_[index];
    std::vector<std::uint8_t> message(buffer_.begin() + static_cast<std::ptrdiff_t>(where.offset),
                                      buffer_.begin() +
                                          static_cast<std::ptrdiff_t>(where.offset + where.length));
    // Each message is rewritten on a copy, so buffer_ keeps the file's bytes; restoreSum_ starts
    // at 0 and is passed to every rewrite in order.
    backup::RewriteForRestore(message, restoreSum_);
    sender_.SendSysEx(message.data(), message.size());
    // Example: the 3rd of 12 messages shows 0.25.
    Progress((index + 1) / static_cast<double>(messages_.size()));
    // Checked on the rewritten message: IR data gets no status, so the index moves on here. If it
    // was the last message, nothing more is sent.
    if (message[sysex::kOffsetCommand] == sysex::command::kRestoreIrData) {
        messageIndex_ = index + 1;
        restoreSendNext_ = messageIndex_ < messages_.size();
    }
}

bool BackupTransfer::OnStatus(std::uint8_t code) {
    if (!restoreActive_) return false;
    using namespace sysex::status;
    switch (code) {
    case kBlockAccepted:
    case kBlockAcceptedAlt:
    // messageIndex_ still names the message just answered, so it is read before the increment.
    case kBlockAcceptedContinue: {
        // The slot of an accepted Restore preset is written (for the message
        // of a restore that ends early).
        const std::size_t index = messageIndex_;
        if (index < messages_.size()) {
            const std::uint8_t* message = buffer_.data() + messages_[index].offset;
            if (message[sysex::kOffsetCommand] == sysex::command::kPresetDump &&
                message[sysex::kOffsetBlockIndex] < backup::kPresetCount)
                written_[message[sysex::kOffsetBlockIndex]] = true;
        }
        // The last message answered with "accepted, continue" ends the restore
        // as well: nothing more would ever be sent.
        if (++messageIndex_ < messages_.size())
            restoreSendNext_ = true;
        else
            FinishRestore();
        return true;
    }
    case kBlockRejected:
    case kBlockRejectedAlt:
        // A rejection ends the restore with an error dialog. Unlike StopRestore, it sends no bulk
        // end and leaves the link flags and caches as they are.
        restoreActive_ = false;
        Progress(0.0);
        ShowPanel(false);
        editor_.AskUser(kCommunicationError, "", AskButtons::Ok);
        return true;
    default:
        // Other codes are not for this transfer and are left to the caller.
        return false;
    }
}

bool BackupTransfer::InsideStream(std::size_t index) const {
    // True only for data and end messages, so a cancel can still stop just before a stream's
    // start, but not in the middle of a stream.
    if (index >= messages_.size()) return false;
    const std::uint8_t command = buffer_[messages_[index].offset + sysex::kOffsetCommand];
    return command == sysex::command::kIrStreamData || command == sysex::command::kIrStreamEnd;
}

// Consecutive written slots are joined into ranges: 0, 1, 2 and 5 give "0-2, 5", and no slots give
// "none".
std::string BackupTransfer::WrittenSlots() const {
    std::string text;
    for (int slot = 0; slot < backup::kPresetCount;) {
        if (!written_[static_cast<std::size_t>(slot)]) {
            ++slot;
            continue;
        }
        int last = slot;
        while (last + 1 < backup::kPresetCount && written_[static_cast<std::size_t>(last + 1)])
            ++last;
        text += (text.empty() ? "" : ", ") + std::to_string(slot);
        if (last > slot) text += "-" + std::to_string(last);
        slot = last + 1;
    }
    return text.empty() ? "none" : text;
}

std::string BackupTransfer::RestoreText(const char* what) const {
    // Example: "Import All stopped by RECONNECT."
    return std::string(restoreName_) + " " + what;
}

void BackupTransfer::StopRestore(const char* reason) {
    // The exchange makes only the first call act.
    if (!restoreActive_.exchange(false)) return;
    restoreSendNext_ = false;
    cancelRequested_ = false;
    const auto end = sysex::BuildBulkTransfer(false);
    sender_.SendSysEx(end.data(), end.size());
    char counts[96];
    // messageIndex_ counts the messages the pedal has accepted so far.
    std::snprintf(counts, sizeof counts, "\n%zu of %zu messages were taken; the presets are read again.",
                  static_cast<std::size_t>(messageIndex_), messages_.size());
    const std::string text = RestoreText(reason) + counts + "\nSlots written: " + WrittenSlots();
    ShowPanel(false);
    Tell(text, reason == kRestoreCancelled);
    // What the pedal holds is now partly the backup: the caches are read anew.
    if (hooks_.clearCacheAndRelabel) hooks_.clearCacheAndRelabel();
    // Marked disconnected with auto-connect on, so the link is made anew.
    link_.connected = false;
    link_.autoConnect = true;
}

namespace {

// The parts of a preset record the pedal keeps: the name, the 65 values and
// the names of the two user IRs (bytes 0-1 and 99-191 carry nothing).
bool SamePreset(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    // Compares the half-open byte range [from, to) of both records.
    auto same = [&](std::size_t from, std::size_t to) {
        return std::equal(a.begin() + static_cast<std::ptrdiff_t>(from),
                          a.begin() + static_cast<std::ptrdiff_t>(to),
                          b.begin() + static_cast<std::ptrdiff_t>(from));
    };
    // Both records need at least 256 bytes; bytes 2..98 and 192..255 are compared.
    return a.size() >= 256 && b.size() >= 256 && same(2, 99) && same(192, 256);
}

} // namespace

void BackupTransfer::OnPresetReloaded(int slot, std::span<const std::uint8_t> record) {
    if (!verifying_ || slot < 0 || slot >= backup::kPresetCount) return;
    const auto& expected = restored_[static_cast<std::size_t>(slot)];
    if (!restoredKept_[static_cast<std::size_t>(slot)]) return;
    // 1 means the reread record matches the backup and 2 means it differs; 0 remains for slots not
    // reread.
    reloaded_[static_cast<std::size_t>(slot)] = SamePreset(expected, record) ? 1 : 2;
}

std::string BackupTransfer::VerifyRestore() {
    // Answers only once per finished restore; it is empty when not verifying or when every slot
    // agrees.
    if (!verifying_.exchange(false)) return {};
    std::string slots;
    int differing = 0;
    for (int slot = 0; slot < backup::kPresetCount; ++slot) {
        const auto& expected = restored_[static_cast<std::size_t>(slot)];
        const int state = reloaded_[static_cast<std::size_t>(slot)];
        // A slot not read again is one whose checksum says empty: only an
        // empty record in the backup agrees with it.
        const bool empty =
            std::all_of(expected.begin(), expected.end(), [](std::uint8_t b) { return b == 0; });
        // A slot passes when the backup had no record for it, when its reread matches, or when it
        // was not reread and its backup record is all zero.
        if (!restoredKept_[static_cast<std::size_t>(slot)] || state == 1 || (state == 0 && empty)) continue;
        ++differing;
        // The slot list stops growing once it reaches 60 characters, and " ..." marks the cut.
        if (slots.size() < 60) slots += (slots.empty() ? "" : ", ") + std::to_string(slot);
    }
    if (differing == 0) return {};
    char text[128];
    // snprintf cuts the text to 128 characters.
    std::snprintf(text, sizeof text,
                  "Import All: %d presets on the pedal differ from the backup.\nSlots: %s%s", differing,
                  slots.c_str(), slots.size() >= 60 ? " ..." : "");
    return text;
}

void BackupTransfer::FinishRestore() {
    const auto end = sysex::BuildBulkTransfer(false);
    sender_.SendSysEx(end.data(), end.size());
    // Kept for the check once the presets have been read back.
    for (auto& kept : restoredKept_)
        kept = false;
    // Only full-length preset dumps for slots below kPresetCount are kept; the last dump for a
    // slot wins.
    for (const auto& m : messages_) {
        const auto message = std::span<const std::uint8_t>(buffer_).subspan(m.offset, m.length);
        const int slot = message[sysex::kOffsetBlockIndex];
        if (message[sysex::kOffsetCommand] == sysex::command::kPresetDump &&
            m.length == sysex::kBlockLength && slot < backup::kPresetCount) {
            std::copy_n(message.begin() + sysex::kOffsetBlockData, kRestoredRecordBytes,
                        restored_[static_cast<std::size_t>(slot)].begin());
            restoredKept_[static_cast<std::size_t>(slot)] = true;
        }
    }
    for (auto& r : reloaded_)
        r = 0;
    // Verification starts before the caches are cleared and the link is made anew, so the presets
    // read again reach OnPresetReloaded.
    verifying_ = true;
    restoreActive_ = false;
    if (editor_.IsEditorOpen()) {
        ShowPanel(false);
        editor_.AskUser(link::kTextFinished, "", AskButtons::Ok);
    }
    if (hooks_.clearCacheAndRelabel) hooks_.clearCacheAndRelabel();
    link_.connected = false;
    link_.autoConnect = true;
}

} // namespace tolvane
