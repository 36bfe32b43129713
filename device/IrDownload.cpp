/*
 * Fetches the pedal's user IR names bank by bank, and receives one impulse response at a time as a
 * stream that is stored in the local IR files. Name requests chain: each accepted name block asks
 * for the next one until the bank's four blocks are in. A stream runs from Start through Data to
 * End. The atomic receiving_ flag marks it live, and whichever of End, Watch's timeout or Cancel
 * clears the flag first finishes it, so the user sees one outcome. Only a stream whose checksum
 * matches is written, after which the display is refreshed and slot B may be fetched next.
 */
#include "device/IrDownload.h"

#include "device/LinkTags.h"
#include "device/TransferTimeouts.h"
#include "protocol/SysexBuilders.h"

#include <algorithm>
#include <cstdio>

namespace tolvane {
namespace {

constexpr int kSlotsPerBank = 32;
constexpr int kBlocksPerBank = 4;
constexpr int kFactoryIndexMask = 127;
constexpr const char* kStalled =
    "Impulse response %d was not received whole: the pedal stopped sending.\nNothing was written.";
constexpr const char* kByReconnect =
    "Impulse response %d was not received whole: stopped by RECONNECT.\nNothing was written.";
constexpr const char* kPortsGone =
    "Impulse response %d was not received whole: the pedal's MIDI ports went away.\nNothing was written.";
constexpr const char* kLinkLost =
    "Impulse response %d was not received whole: the link to the pedal was lost.\nNothing was written.";
constexpr const char* kNotCached =
    "A downloaded impulse response could not be saved in the data folder (not writable or disk full).";

} // namespace

IrDownload::IrDownload(ISysExSender& sender, IEditorSeam& editor, IIrFiles& files, IrDownloadHooks hooks)
    : sender_(sender), editor_(editor), files_(files), hooks_(std::move(hooks)) {}

void IrDownload::ShowBank(int bank) {
    // Local names go up first so the rows are not blank while the pedal answers. The chosen mark
    // is cleared first and drawn again only if the selected slot lies in this bank; for example,
    // slot 37 is row 5 of bank 1.
    const int selected = hooks_.selectedSlot ? hooks_.selectedSlot() : -1;
    if (hooks_.setSlotViewRowChosen && selected >= 0)
        hooks_.setSlotViewRowChosen(selected % kSlotsPerBank, false);
    if (hooks_.setSlotViewRow && hooks_.userIrName)
        for (int row = 0; row < kSlotsPerBank; ++row)
            hooks_.setSlotViewRow(row, hooks_.userIrName(bank * kSlotsPerBank + row));
    if (hooks_.setSlotViewRowChosen && selected >= 0 && selected / kSlotsPerBank == bank)
        hooks_.setSlotViewRowChosen(selected % kSlotsPerBank, true);
    RequestNames(bank);
}

void IrDownload::RequestNames(int bank) {
    // Each bank spans four name blocks, so bank 2 starts at block 8, and OnNameBlock then asks for
    // blocks 9, 10 and 11.
    const auto message = sysex::BuildRequestIrNameBlock(static_cast<std::uint8_t>(kBlocksPerBank * bank));
    sender_.SendSysEx(message.data(), message.size());
}

void IrDownload::OnNameBlock(const sysex::SysexBlockView& block) {
    // A block that fails these checks is ignored without asking for the next one, which ends the
    // chain for that bank.
    if (block.Byte6() != sysex::kPayloadMarker || !block.ChecksumValid()) return;
    const int f = block.Index();
    // The low two bits give the block's place within its bank, so block 9 fills the second group
    // of rows of bank 2.
    const int firstRow = (f & (kBlocksPerBank - 1)) * static_cast<int>(sysex::kNamesPerIrNameBlock);
    const int bank = f / kBlocksPerBank;
    const bool shown = !hooks_.shownBank || hooks_.shownBank() == bank;
    for (int i = 0; i < static_cast<int>(sysex::kNamesPerIrNameBlock); ++i) {
        // Seen in place or written into a fixed buffer: this runs on the clock.
        std::string_view name = sysex::NameView(block.NameAt(i));
        char empty[32];
        // An empty or all-space name is shown as Empty Slot with its 1-based row; row index 3
        // gives Empty Slot 4.
        if (name.find_first_not_of(' ') == std::string_view::npos) {
            const int n = std::snprintf(empty, sizeof empty, "Empty Slot %d", firstRow + 1 + i);
            name = std::string_view(empty, static_cast<std::size_t>(std::max(n, 0)));
        }
        if (shown && hooks_.setSlotViewRow) hooks_.setSlotViewRow(firstRow + i, name);
        if (hooks_.pedalIrName) hooks_.pedalIrName(bank * kSlotsPerBank + firstRow + i, name);
    }
    // Stops after the bank's last block: block 11 gives 12 & 3 = 0.
    if (((f + 1) & (kBlocksPerBank - 1)) != 0) {
        const auto message = sysex::BuildRequestIrNameBlock(static_cast<std::uint8_t>(f + 1));
        sender_.SendSysEx(message.data(), message.size());
    }
}

void IrDownload::RequestIr(int number) {
    const auto message = sysex::BuildRequestImpulseResponse(number);
    sender_.SendSysEx(message.data(), message.size());
}

void IrDownload::Progress(double fraction, std::string_view text) {
    editor_.SetControlValueByTag(link::kTagProgressKnob, fraction);
    editor_.SetTextByTag(link::kTagProgressText, text);
}

void IrDownload::Watch() {
    if (!receiving_) {
        waitTicks_ = 0;
        return;
    }
    // Every Data message resets the count, so only a stream that stays silent for
    // kAnswerTimeoutTicks ticks in a row is dropped.
    if (++waitTicks_ >= kAnswerTimeoutTicks) Drop(kStalled);
}

void IrDownload::Cancel(link::LinkEnd why) {
    if (receiving_)
        Drop(why == link::LinkEnd::PortsGone  ? kPortsGone
             : why == link::LinkEnd::LinkLost ? kLinkLost
                                              : kByReconnect);
}

void IrDownload::RecordNotKept() {
    editor_.AskUser(kNotCached, "", AskButtons::Ok);
}

void IrDownload::Drop(const char* reason) {
    // The exchange lets only one caller report when End races a timeout or a cancel; the reason
    // strings take the IR number through %d.
    if (!receiving_.exchange(false)) return;
    Progress(0.0, "0 %");
    editor_.HideGroup(link::kGroupProgress);
    char text[128];
    std::snprintf(text, sizeof text, reason, irNumber_.load());
    editor_.AskUser(text, "", AskButtons::Ok);
}

IrReception IrDownload::OnStreamMessage(const sysex::StreamMessageView& stream) {
    switch (stream.part) {
    case sysex::StreamPart::Start:
        // A Start is accepted even while another stream runs: it resets the unpacker and checksum
        // and starts over.
        irNumber_ = stream.item;
        expected_ = UnpackedLength(stream.packedLength);
        unpacker_.Reset(received_, expected_);
        checksum_.Reset();
        waitTicks_ = 0;
        receiving_ = true;
        unpacker_.Feed(stream.packed);
        checksum_.Add(stream.packed);
        Progress(0.0, "0 %");
        editor_.SetTextByTag(link::kTagProgressCaption, link::kTextLoadingIr);
        editor_.ShowGroup(link::kGroupProgress);
        return IrReception::Receiving;
    case sysex::StreamPart::Data: {
        if (!receiving_) return IrReception::Ignored;
        waitTicks_ = 0;
        unpacker_.Feed(stream.packed);
        checksum_.Add(stream.packed);
        // Progress counts unpacked bytes against the length announced at Start; a zero length
        // shows 0.
        const double fraction = expected_ ? static_cast<double>(unpacker_.Produced()) / expected_ : 0.0;
        char text[16];
        std::snprintf(text, sizeof text, "%.0f %%", fraction * 100.0);
        Progress(fraction, text);
        return IrReception::Receiving;
    }
    case sysex::StreamPart::End:
        break;
    }
    // Claiming the flag here keeps a late timeout or cancel from reporting a stream that is
    // already being finished.
    if (!receiving_.exchange(false)) return IrReception::Ignored;
    unpacker_.Feed(stream.packed);
    unpacker_.Feed(std::uint8_t{0});
    checksum_.Add(stream.packed);
    if (checksum_.Value() != stream.checksum) {
        // A cabinet that arrived damaged is not cached: the old file, if any, stays.
        Progress(0.0, "0 %");
        editor_.HideGroup(link::kGroupProgress);
        return IrReception::Dropped;
    }
    const int number = irNumber_.load();
    if (!files_.WriteIrRecord(number, std::span<const std::uint8_t>(received_.data(), unpacker_.Stored()))) {
        Progress(0.0, "0 %");
        editor_.HideGroup(link::kGroupProgress);
        editor_.AskUser(kNotCached, "", AskButtons::Ok);
        return IrReception::Dropped;
    }
    // Only numbers at or above the first factory number whose low seven bits are 0..7 are
    // reported, with those bits as the factory index.
    if (number >= ir::kFirstFactoryNumber && (number & kFactoryIndexMask) < 8 && hooks_.factoryIrWritten)
        hooks_.factoryIrWritten(number & kFactoryIndexMask);
    if (hooks_.refreshIrDisplay) hooks_.refreshIrDisplay();
    // With position 8 on a user IR, its slot is fetched next, unless this stream was that slot or
    // the slot is already cached.
    if (hooks_.positionBOn && hooks_.irSlotB && hooks_.positionBOn()) {
        const int slotB = hooks_.irSlotB();
        if (slotB != number && !files_.IrCached(slotB)) RequestIr(slotB);
    }
    Progress(1.0, "100 %");
    editor_.HideGroup(link::kGroupProgress);
    return IrReception::Written;
}

} // namespace tolvane
