/*
 * Simulates the pedal's side of the SysEx link. Receive checks the frame, finds a route by target,
 * command and length, and calls its handler; handlers change state_, set dirty_ when stored
 * content changes, and answer through Send. Send applies the configured faults and queues each
 * answer with a due time on the model's own clock, which only Advance moves, and Flush hands due
 * answers to output_ in queue order. Three PackedStreamReceivers collect IR uploads, IR restores
 * and firmware images, and activity_ counts what happened.
 */
#include "sim/model/PedalModel.h"

#include <algorithm>
#include <array>

#include "protocol/DeviceTables.h"
#include "protocol/SevenBitPacking.h"
#include "protocol/SysexBuilders.h"
#include "protocol/SysexViews.h"
#include "sim/model/FactoryContent.h"

// Index
//   1. Construction, routing and time
//   2. Presets and live edits
//   3. Settings blocks and factory reset
//   4. Impulse responses: names, download, upload, restore
//   5. Boot loader
//   6. Unprompted messages and the way out (faults applied here)

namespace tolvane::sim {

using namespace sysex;

namespace {

constexpr std::size_t kIrPackedLimit = 4096;        // an IR record packs to 2785
constexpr std::size_t kFirmwarePackedLimit = 65536; // the editor's transfer buffer
// The bit flipped in the low checksum byte of a block damaged by the corruptBlocks fault.
constexpr std::uint8_t kLowChecksumBit = 0x01;

// Device parameter numbers of the high part of a user-IR number: the pedal
// acknowledges them so that the editor sends the low part next.
constexpr bool IsIrNumberHighPart(int deviceNumber) {
    return deviceNumber == 57 || deviceNumber == 59;
}

BlockData AsBlock(const BlockBytes& bytes) {
    return BlockData(bytes.data(), kBlockDataSize);
}

// Precondition: m holds at least 267 bytes; the routes pass block handlers only messages of
// exactly that length.
std::span<const std::uint8_t, kBlockDataSize> BlockDataOf(std::span<const std::uint8_t> m) {
    return std::span<const std::uint8_t, kBlockLength>(m.data(), kBlockLength)
        .subspan<kOffsetBlockData, kBlockDataSize>();
}

bool BlockValid(std::span<const std::uint8_t> m) {
    return BlockChecksumValid(std::span<const std::uint8_t, kBlockLength>(m.data(), kBlockLength));
}

} // namespace

// ---- 1. Construction, routing and time ------------------------------------------

PedalModel::PedalModel(PedalState state)
    : state_(std::move(state)), irUpload_(kIrPackedLimit), irRestore_(kIrPackedLimit),
      firmware_(kFirmwarePackedLimit) {}

PedalModel::PedalModel() : PedalModel(FactoryState()) {}

const PedalModel::Route* PedalModel::FindRoute(std::uint8_t target, std::uint8_t command,
                                               std::size_t length) {
    // Each route accepts lengths from minLength to maxLength: most shapes are fixed, while stream
    // ends take 11 to 266 bytes.
    static const Route kApplication[] = {
        {command::kStorePreset, kBlockLength, kBlockLength, &PedalModel::OnStorePreset},
        {command::kSelectPreset, kOneValueLength, kOneValueLength, &PedalModel::OnSelectPreset},
        {command::kRequestPreset, kOneValueLength, kOneValueLength, &PedalModel::OnRequestPreset},
        {command::kSetParameter, kTwoValueLength, kTwoValueLength, &PedalModel::OnSetParameter},
        {command::kStoreSettingsBlock, kBlockLength, kBlockLength, &PedalModel::OnStoreSettingsBlock},
        {command::kRequestSettingsBlock, kOneValueLength, kOneValueLength,
         &PedalModel::OnRequestSettingsBlock},
        {command::kFactoryReset, kOneValueLength, kOneValueLength, &PedalModel::OnFactoryReset},
        {command::kBeginBulkTransfer, kCommandLength, kCommandLength, &PedalModel::OnBeginBulk},
        {command::kEndBulkTransfer, kCommandLength, kCommandLength, &PedalModel::OnEndBulk},
        {command::kEditorClosing, kCommandLength, kCommandLength, &PedalModel::OnEditorClosing},
        {command::kIrStreamStart, kStreamStartLength, kStreamStartLength, &PedalModel::OnIrStreamStart},
        {command::kIrStreamData, kStreamDataLength, kStreamDataLength, &PedalModel::OnIrStreamData},
        {command::kIrStreamEnd, kStreamEndOverhead + 1, kStreamEndMaxLength, &PedalModel::OnIrStreamEnd},
        {command::kRequestImpulseResponse, kTwoValueLength, kTwoValueLength,
         &PedalModel::OnRequestImpulseResponse},
        {command::kRequestIrNameBlock, kOneValueLength, kOneValueLength, &PedalModel::OnRequestIrNameBlock},
        {command::kRestoreIrStart, kStreamStartLength, kStreamStartLength, &PedalModel::OnRestoreIrStart},
        {command::kRestoreIrData, kStreamDataLength, kStreamDataLength, &PedalModel::OnRestoreIrData},
        {command::kRestoreIrEnd, kStreamEndOverhead + 1, kStreamEndMaxLength, &PedalModel::OnRestoreIrEnd},
        {command::kRestorePreset, kBlockLength, kBlockLength, &PedalModel::OnRestorePreset},
    };
    // Firmware blocks take 10 to 249 bytes: middle and last blocks share one command and are told
    // apart in OnFirmwareBlock.
    static const Route kBootLoader[] = {
        {command::kEnterFirmwareUpdate, kStatusLength, kStatusLength, &PedalModel::OnEnterFirmwareUpdate},
        {command::kFirstFirmwareBlock, kBootFirstBlockLength, kBootFirstBlockLength,
         &PedalModel::OnFirstFirmwareBlock},
        {command::kFirmwareBlock, kBootLastBlockOverhead + 1, kBootLastBlockMaxLength,
         &PedalModel::OnFirmwareBlock},
    };
    std::span<const Route> routes;
    if (target == kTargetApplication) routes = kApplication;
    // Any other target leaves routes empty, so the message is ignored.
    if (target == kTargetBootLoader) routes = kBootLoader;
    for (const Route& r : routes)
        if (r.command == command && length >= r.minLength && length <= r.maxLength) return &r;
    return nullptr;
}

void PedalModel::Receive(std::span<const std::uint8_t> m) {
    // An unplugged pedal does not even count what it ignores.
    if (faults_.unplugged) return;
    const std::size_t n = m.size();
    // Framing needs at least 7 bytes, F0 and F7 at the ends, the manufacturer at bytes 1 to 3 and
    // every byte between the ends at or below 0x7F.
    const bool framed =
        n >= kStatusLength && m[0] == kStart && m[n - 1] == kEnd &&
        std::equal(kManufacturer.begin(), kManufacturer.end(), m.begin() + kOffsetManufacturer) &&
        std::all_of(m.begin() + 1, m.end() - 1, [](std::uint8_t b) { return b <= kDataMask; });
    const Route* route = framed ? FindRoute(m[kOffsetTarget], m[kOffsetCommand], n) : nullptr;
    // Every message to the application carries the 0x0A marker in byte 6.
    if (route && m[kOffsetTarget] == kTargetApplication && m[kOffsetMarker] != kPayloadMarker)
        route = nullptr;
    if (!route) {
        ++activity_.ignored;
        return;
    }
    // Only routed messages reach a handler, so each handler can rely on the length range its route
    // allows.
    ++activity_.received;
    (this->*route->handler)(m);
}

void PedalModel::Advance(int milliseconds) {
    // Negative steps are clamped so time never runs back; flushing afterwards delivers every
    // answer now due.
    now_ += std::max(0, milliseconds);
    Flush();
}

bool PedalModel::TakeDirty() {
    const bool was = dirty_;
    dirty_ = false;
    return was;
}

// ---- 2. Presets and live edits ----------------------------------------------------

void PedalModel::SelectSlot(int slot) {
    // No range check here: OnSelectPreset and ChangePreset check the slot first.
    state_.currentPreset = slot;
    state_.editBuffer = state_.presets[static_cast<std::size_t>(slot)];
    dirty_ = true;
}

void PedalModel::OnStorePreset(std::span<const std::uint8_t> m) {
    const int slot = m[kOffsetBlockIndex];
    // A damaged block is not stored: the slot keeps what it had.
    if (slot >= kNumPresetSlots || !BlockValid(m)) return;
    auto& record = state_.presets[static_cast<std::size_t>(slot)];
    std::copy_n(BlockDataOf(m).begin(), kBlockDataSize, record.begin());
    // The edit buffer follows a store into the current slot, so live edits there are replaced.
    if (slot == state_.currentPreset) state_.editBuffer = record;
    dirty_ = true;
}

void PedalModel::OnSelectPreset(std::span<const std::uint8_t> m) {
    const int slot = m[kOffsetValue1];
    if (slot >= kNumPresetSlots) return;
    SelectSlot(slot);
    SendPresetDump(slot);
}

void PedalModel::OnRequestPreset(std::span<const std::uint8_t> m) {
    const int slot = m[kOffsetValue1];
    if (slot < kNumPresetSlots) SendPresetDump(slot);
}

void PedalModel::OnSetParameter(std::span<const std::uint8_t> m) {
    const int number = m[kOffsetValue1];
    const std::uint8_t value = m[kOffsetValue2];
    // Saving copies the edit buffer into the slot named by value, makes it current and answers
    // with its dump.
    if (number == kDeviceNumberSaveToSlot) {
        if (value >= kNumPresetSlots) return;
        state_.presets[value] = state_.editBuffer;
        state_.currentPreset = value;
        dirty_ = true;
        SendPresetDump(value);
        return;
    }
    const int index = ParamIndexForDeviceNumber(number);
    // Numbers with no preset parameter are dropped without an answer.
    if (index < 0) return;
    // The value needs no mask: Receive has already refused bytes above 0x7F.
    state_.editBuffer[kPresetValuesOffset + static_cast<std::size_t>(index)] = value;
    dirty_ = true;
    if (IsIrNumberHighPart(number)) SendStatus(status::kIrNumberStepDone);
}

void PedalModel::OnRestorePreset(std::span<const std::uint8_t> m) {
    const int slot = m[kOffsetBlockIndex];
    // RestoreRejectedNow comes first so every Restore preset message advances the count, even one
    // refused for its slot or checksum.
    if (RestoreRejectedNow() || slot >= kNumPresetSlots || !BlockValid(m)) {
        SendStatus(status::kBlockRejected);
        return;
    }
    auto& record = state_.presets[static_cast<std::size_t>(slot)];
    std::copy_n(BlockDataOf(m).begin(), kBlockDataSize, record.begin());
    if (slot == state_.currentPreset) state_.editBuffer = record;
    dirty_ = true;
    SendStatus(status::kBlockAccepted);
}

void PedalModel::OnBeginBulk(std::span<const std::uint8_t>) {
    ++activity_.bulkBegins;
    activity_.bulkOpen = true;
    // Restore messages are counted afresh from each Begin bulk transfer.
    activity_.restoreAnswered = 0;
}

void PedalModel::OnEndBulk(std::span<const std::uint8_t>) {
    ++activity_.bulkEnds;
    activity_.bulkOpen = false;
}

void PedalModel::OnEditorClosing(std::span<const std::uint8_t>) {
    ++activity_.editorClosings;
}

bool PedalModel::RestoreRejectedNow() {
    ++activity_.restoreAnswered;
    // One-based: with rejectRestoreMessage 3 the third counted restore message since Begin bulk
    // transfer is refused, and 0 turns this off. Restore preset, Restore IR start and Restore IR
    // end are counted; data messages are not.
    return faults_.rejectRestoreMessage > 0 && activity_.restoreAnswered == faults_.rejectRestoreMessage;
}

// ---- 3. Settings blocks and factory reset --------------------------------------------

void PedalModel::OnStoreSettingsBlock(std::span<const std::uint8_t> m) {
    // A damaged block, or one of a type the switch does not list, changes nothing, sets no dirty
    // flag and gets no answer.
    if (!BlockValid(m)) return;
    const auto data = BlockDataOf(m);
    switch (m[kOffsetBlockIndex]) {
    case settings::kGlobal:
        // Offset 0 names the current preset; switching presets is not done this way.
        std::copy(data.begin() + 1, data.end(), state_.globalSettings.begin() + 1);
        break;
    case settings::kMidiCcNumbers:
        // The whole block is stored, controller-jack set-up and all, so an
        // editor that writes zeros there wipes it, as on the pedal.
        std::copy(data.begin(), data.end(), state_.midiCcNumbers.begin());
        break;
    case settings::kProgramMapping:
        std::copy(data.begin(), data.end(), state_.programMap.begin());
        break;
    default:
        return;
    }
    dirty_ = true;
}

void PedalModel::OnRequestSettingsBlock(std::span<const std::uint8_t> m) {
    SendSettingsBlock(m[kOffsetValue1]);
}

void PedalModel::SendSettingsBlock(int type) {
    BlockBytes data{};
    switch (type) {
    case settings::kGlobal:
        data = state_.globalSettings;
        // The current preset overwrites this offset on every send.
        data[kGlobalCurrentPresetOffset] = static_cast<std::uint8_t>(state_.currentPreset);
        break;
    case settings::kMidiCcNumbers:
        data = state_.midiCcNumbers;
        break;
    case settings::kProgramMapping:
        data = state_.programMap;
        break;
    case settings::kPresetChecksums:
        for (std::size_t k = 0; k < kNumPresetSlots; ++k) {
            // Two bytes per slot, high part first: slot 5 fills data bytes 10 and 11.
            const SevenBitPair sum = Split14(BlockChecksum(state_.presets[k]));
            data[2 * k] = sum.high;
            data[2 * k + 1] = sum.low;
        }
        break;
    case settings::kIdentification:
        for (std::size_t i = 0; i < kSerialChars; ++i)
            data[kSerialOffset + i] =
                static_cast<std::uint8_t>(i < state_.serial.size() ? state_.serial[i] : ' ');
        break;
    default:
        return; // the pedal has no such block
    }
    // Byte 6 carries the firmwareVersion fault setting.
    Send(BuildSettingsBlock(static_cast<std::uint8_t>(faults_.firmwareVersion),
                            static_cast<std::uint8_t>(type), AsBlock(data)));
}

void PedalModel::OnFactoryReset(std::span<const std::uint8_t> m) {
    const std::uint8_t kind = m[kOffsetValue1];
    if (kind == reset::kEverything || kind == reset::kPresets) {
        state_.presets = FactoryPresets();
        // The current slot number is kept and the edit buffer reloaded from its new factory
        // preset.
        state_.editBuffer = state_.presets[static_cast<std::size_t>(state_.currentPreset)];
    }
    if (kind == reset::kEverything) {
        state_.userIrs = FactoryUserIrs();
        state_.factoryIrs = FactoryCabinets();
    }
    if (kind == reset::kEverything || kind == reset::kSettings) ResetSettings(state_);
    // Kinds above 2 change nothing and get no answer.
    if (kind > reset::kSettings) return;
    dirty_ = true;
    SendStatus(status::kOperationFinished);
}

// ---- 4. Impulse responses -------------------------------------------------------------

void PedalModel::OnRequestIrNameBlock(std::span<const std::uint8_t> m) {
    const int block = m[kOffsetValue1];
    BlockBytes names{};
    // Slots that are missing or empty read as 32 blanks.
    std::fill(names.begin(), names.end(), ' ');
    for (std::size_t i = 0; i < kNamesPerIrNameBlock; ++i) {
        const IrData* ir =
            IrSlot(state_, block * static_cast<int>(kNamesPerIrNameBlock) + static_cast<int>(i));
        if (ir && !IsEmptyIr(*ir))
            std::copy_n(ir->begin() + kIrNameOffset, kNameChars, names.begin() + i * kNameChars);
    }
    Send(BuildIrNameBlock(static_cast<std::uint8_t>(block), AsBlock(names)));
}

void PedalModel::OnRequestImpulseResponse(std::span<const std::uint8_t> m) {
    SendIrStream(Join14(m[kOffsetValue1], m[kOffsetValue2]));
}

void PedalModel::SendIrStream(int number) {
    const IrData* ir = IrSlot(state_, number);
    if (!ir) return; // no such slot: the pedal stays silent
    std::array<std::uint8_t, PackedLength(kIrBytes)> packed{};
    Pack7(*ir, packed);
    const std::span<const std::uint8_t> all(packed);
    // The start carries the first 256 packed bytes and the total packed length.
    Send(BuildStreamStart(kTargetApplication, command::kIrStreamStart, number,
                          static_cast<std::uint32_t>(packed.size()), all.first(kStreamChunk)));
    std::size_t at = kStreamChunk;
    // Data messages go out while more than 256 bytes remain, so the end carries 1 to 256: a record
    // packing to 2785 bytes sends 256 in the start, nine data messages and 225 in the end.
    for (; packed.size() - at > kStreamChunk; at += kStreamChunk)
        Send(BuildStreamData(kTargetApplication, command::kIrStreamData, all.subspan(at, kStreamChunk)));
    // The checksum covers every packed byte of the stream.
    Send(BuildStreamEnd(kTargetApplication, command::kIrStreamEnd, all.subspan(at), StreamChecksumOf(all))
             .Span());
}

bool PedalModel::StoreIr(int number, const PackedStreamReceiver::Result& result) {
    IrData* slot = IrSlot(state_, number);
    // Only a complete stream of exactly one IR record's size is stored; otherwise the slot is left
    // untouched.
    if (!slot || result.outcome != PackedStreamReceiver::Outcome::Complete ||
        result.unpacked.size() != kIrBytes)
        return false;
    std::copy(result.unpacked.begin(), result.unpacked.end(), slot->begin());
    dirty_ = true;
    return true;
}

void PedalModel::OnIrStreamStart(std::span<const std::uint8_t> m) {
    const auto view = ReadStreamMessage(m, StreamPart::Start);
    // A wrong shape or an IR number with no slot is refused with Error.
    if (!view || !IrSlot(state_, view->item)) {
        SendStatus(status::kError);
        return;
    }
    irUploadNumber_ = view->item;
    // Starting again drops any upload still in progress.
    irUpload_.Start(view->packedLength, view->packed);
    SendStatus(status::kReadyForNextIrBlock);
}

void PedalModel::OnIrStreamData(std::span<const std::uint8_t> m) {
    // Data messages get no answer; outside a running upload they are ignored.
    if (const auto view = ReadStreamMessage(m, StreamPart::Data)) irUpload_.Add(view->packed);
}

void PedalModel::OnIrStreamEnd(std::span<const std::uint8_t> m) {
    const auto view = ReadStreamMessage(m, StreamPart::End);
    if (!view) return;
    const auto result = irUpload_.Finish(view->packed, view->checksum);
    // An end without a start finishes as NotStarted, which StoreIr refuses, so it also answers
    // Error.
    SendStatus(StoreIr(irUploadNumber_, result) ? status::kIrAssignmentDone : status::kError);
}

void PedalModel::OnRestoreIrStart(std::span<const std::uint8_t> m) {
    const auto view = ReadStreamMessage(m, StreamPart::Start);
    // Same order as OnRestorePreset: the restore count advances before the message is checked.
    if (RestoreRejectedNow() || !view || !IrSlot(state_, view->item)) {
        SendStatus(status::kBlockRejectedAlt);
        return;
    }
    irRestoreNumber_ = view->item;
    irRestore_.Start(view->packedLength, view->packed);
    SendStatus(status::kBlockAcceptedAlt);
}

void PedalModel::OnRestoreIrData(std::span<const std::uint8_t> m) {
    if (const auto view = ReadStreamMessage(m, StreamPart::Data)) irRestore_.Add(view->packed);
}

void PedalModel::OnRestoreIrEnd(std::span<const std::uint8_t> m) {
    const auto view = ReadStreamMessage(m, StreamPart::End);
    if (!view) return;
    const auto result = irRestore_.Finish(view->packed, view->checksum);
    // Counted after Finish, so a refused end still closes the restore stream.
    const bool rejected = RestoreRejectedNow();
    SendStatus(!rejected && StoreIr(irRestoreNumber_, result) ? status::kBlockAcceptedAlt
                                                              : status::kBlockRejectedAlt);
}

// ---- 5. Boot loader ------------------------------------------------------------------

void PedalModel::OnEnterFirmwareUpdate(std::span<const std::uint8_t>) {
    activity_.bootLoaderActive = true;
    // A fresh receiver drops anything left from an earlier update.
    firmware_ = PackedStreamReceiver(kFirmwarePackedLimit);
    Send(BuildBootLoaderStatus(status::kBootLoaderReady));
}

void PedalModel::OnFirstFirmwareBlock(std::span<const std::uint8_t> m) {
    if (!activity_.bootLoaderActive) return;
    const std::uint32_t length =
        Join21(m[kOffsetBootLength], m[kOffsetBootLength + 1], m[kOffsetBootLength + 2]);
    // The first block carries a 21-bit packed length at bytes 6 to 8 and 240 packed bytes from
    // byte 9.
    firmware_.Start(length, m.subspan(kOffsetBootFirstPacked, kBootChunk));
}

void PedalModel::OnFirmwareBlock(std::span<const std::uint8_t> m) {
    if (!activity_.bootLoaderActive || !firmware_.Running()) return;
    // A 247-byte message is a middle block while more than one block's worth
    // is due; otherwise the block is the last one, with the checksum.
    if (m.size() == kBootBlockLength && firmware_.Outstanding() > kBootChunk) {
        firmware_.Add(m.subspan(kOffsetBootPacked, kBootChunk));
        return;
    }
    // A last block is 6 header bytes, n packed bytes, two checksum bytes and F7.
    const std::size_t n = m.size() - kBootLastBlockOverhead;
    const int checksum = Join14(m[kOffsetBootPacked + n], m[kOffsetBootPacked + n + 1]);
    auto result = firmware_.Finish(m.subspan(kOffsetBootPacked, n), checksum);
    // The boot loader is left after any last block, whether the image passed or not.
    activity_.bootLoaderActive = false;
    // failFirmwareUpdate answers Update failed even for a complete image and keeps nothing.
    if (result.outcome == PackedStreamReceiver::Outcome::Complete && !faults_.failFirmwareUpdate) {
        ++activity_.firmwareUpdates;
        activity_.lastFirmwareImage = std::move(result.unpacked);
        Send(BuildBootLoaderStatus(status::kUpdateComplete));
    } else {
        Send(BuildBootLoaderStatus(status::kUpdateFailed));
    }
}

// ---- 6. Unprompted messages and the way out ------------------------------------------

void PedalModel::TurnKnob(int index, int value) {
    if (faults_.unplugged) return;
    // Both are masked to seven bits, so index 130 acts as 2.
    const auto idx = static_cast<std::uint8_t>(index & kDataMask);
    const auto val = static_cast<std::uint8_t>(value & kDataMask);
    // Indices beyond the preset parameters leave the edit buffer alone but are still reported.
    if (idx < kNumPresetParams) {
        state_.editBuffer[kPresetValuesOffset + idx] = val;
        dirty_ = true;
    }
    Send(BuildParameterChanged(idx, val));
}

void PedalModel::ChangePreset(int slot) {
    if (faults_.unplugged || slot < 0 || slot >= kNumPresetSlots) return;
    SelectSlot(slot);
    SendPresetDump(slot);
}

void PedalModel::SendError() {
    if (!faults_.unplugged) SendStatus(status::kError);
}

void PedalModel::SendPresetDump(int slot) {
    Send(BuildPresetDump(static_cast<std::uint8_t>(slot),
                         AsBlock(state_.presets[static_cast<std::size_t>(slot)])));
}

void PedalModel::SendStatus(std::uint8_t code) {
    Send(BuildApplicationStatus(code));
}

void PedalModel::Send(std::span<const std::uint8_t> message) {
    // Each dropped answer uses up one dropAnswers count before it is queued, so the next N answers
    // are lost in order.
    if (faults_.dropAnswers > 0) {
        --faults_.dropAnswers;
        return;
    }
    std::vector<std::uint8_t> bytes(message.begin(), message.end());
    // Only 267-byte answers, the block messages, are damaged, by flipping one checksum bit so the
    // carried checksum no longer matches the data.
    if (bytes.size() == kBlockLength && faults_.corruptBlocks > 0) {
        --faults_.corruptBlocks;
        bytes[kOffsetBlockChecksumLow] ^= kLowChecksumBit;
    }
    // The delay is read at send time and a negative one counts as zero; the immediate flush
    // delivers a zero-delay answer within this call.
    pending_.push_back({now_ + std::max(0, faults_.answerDelayMs), std::move(bytes)});
    Flush();
}

void PedalModel::Flush() {
    // Delivery stops at the first answer not yet due, so a later answer with a shorter delay waits
    // behind it.
    while (!pending_.empty() && pending_.front().due <= now_) {
        const std::vector<std::uint8_t> bytes = std::move(pending_.front().bytes);
        pending_.pop_front();
        // Pulled out of the socket while the answer was on its way.
        if (faults_.unplugged) continue;
        // Answers lost to unplugging are not counted as sent; output_ may be unset.
        ++activity_.sent;
        if (output_) output_(bytes);
    }
}

} // namespace tolvane::sim
