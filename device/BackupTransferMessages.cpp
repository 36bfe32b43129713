/*
 * Checks and prepares backup content for replay. SplitMessages cuts the content into SysEx message
 * spans and rejects it whole on a stray status byte or a wrong length. StreamsComplete checks that
 * IR stream messages run as start, data, end with no other command between. RewriteForRestore
 * turns each dump command into its restore command in place, and recomputes each stream's
 * checksum. UsedIrSlots reads which user IRs a Preset dump refers to.
 */
#include "device/BackupTransferMessages.h"

#include "protocol/SysexChecksum.h"
#include "protocol/SysexConstants.h"

#include <numeric>

namespace tolvane::backup {
namespace {

using namespace sysex;

// Record offsets of parameters 40/41 (IR Mode of positions 7 and 8) and
// 53..56 (their user IR numbers), as bytes of the Preset dump.
constexpr std::size_t kModeA = kOffsetBlockData + 74;
constexpr std::size_t kModeB = kOffsetBlockData + 75;
// The low byte of each number sits right after its high byte, so only the high offsets are named.
constexpr std::size_t kNumberAHigh = kOffsetBlockData + 87;
constexpr std::size_t kNumberBHigh = kOffsetBlockData + 89;

std::uint32_t Sum(std::span<const std::uint8_t> bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), std::uint32_t{0});
}

// Commands not listed here pass at any length; the caller has already required kStatusLength.
bool LengthFits(std::uint8_t command, std::size_t length) {
    switch (command) {
    case command::kIrStreamStart:
        return length == kStreamStartLength;
    case command::kIrStreamData:
        return length == kStreamDataLength;
    case command::kIrStreamEnd:
        // An end message must carry at least one packed byte beyond its fixed overhead.
        return length > kStreamEndOverhead && length <= kStreamEndMaxLength;
    case command::kPresetDump:
        return length == kBlockLength;
    default:
        return true;
    }
}

} // namespace

std::array<std::optional<int>, 2> UsedIrSlots(std::span<const std::uint8_t> dump) {
    std::array<std::optional<int>, 2> slots;
    if (dump.size() < kBlockLength) return slots;
    const std::size_t modes[] = {kModeA, kModeB};
    const std::size_t numbers[] = {kNumberAHigh, kNumberBHigh};
    for (int i = 0; i < 2; ++i) {
        // A zero IR Mode leaves that position's slot empty.
        if (dump[modes[i]] == 0) continue;
        // Two seven-bit bytes form the number: high 1 and low 5 give 133. A number at or above
        // kUserIrSlots leaves the slot empty.
        const int n = dump[numbers[i]] * 128 + dump[numbers[i] + 1];
        if (n < kUserIrSlots) slots[i] = n;
    }
    return slots;
}

std::optional<std::vector<MessageSpan>> SplitMessages(std::span<const std::uint8_t> content) {
    std::vector<MessageSpan> messages;
    std::size_t i = 0;
    while (i < content.size()) {
        // Bytes between messages are skipped, not rejected.
        if (content[i] != kStart) {
            ++i;
            continue;
        }
        // Inside a message only data bytes may stand: any other byte of 0x80
        // or more would reach the pedal and cut the message there.
        std::size_t end = i + 1;
        while (end < content.size() && content[end] < 0x80)
            ++end;
        // A message cut off by the end of the content, or closed by any status byte other than
        // kEnd, rejects the whole content.
        if (end == content.size() || content[end] != kEnd) return std::nullopt;
        const std::size_t length = end + 1 - i;
        if (length < kStatusLength || !LengthFits(content[i + kOffsetCommand], length)) return std::nullopt;
        messages.push_back({i, length});
        i = end + 1;
    }
    // Content with no message at all is rejected as well.
    if (messages.empty()) return std::nullopt;
    return messages;
}

bool StreamsComplete(std::span<const std::uint8_t> content, const std::vector<MessageSpan>& messages) {
    bool inStream = false;
    for (const auto& m : messages) {
        switch (content[m.offset + kOffsetCommand]) {
        case command::kIrStreamStart:
            if (inStream) return false;
            inStream = true;
            break;
        case command::kIrStreamData:
            if (!inStream) return false;
            break;
        case command::kIrStreamEnd:
            if (!inStream) return false;
            inStream = false;
            break;
        default:
            if (inStream) return false;
            break;
        }
    }
    // A stream still open after the last message fails.
    return !inStream;
}

// runningSum carries one stream's checksum. It is reset by the start message and added to by the
// data and end messages, so a stream's messages must pass through here in order.
void RewriteForRestore(std::span<std::uint8_t> message, std::uint32_t& runningSum) {
    if (message.size() <= kOffsetCommand) return;
    std::uint8_t& commandByte = message[kOffsetCommand];
    const std::size_t length = message.size();
    switch (commandByte) {
    case command::kPresetDump:
        commandByte = command::kRestorePreset;
        break;
    case command::kIrStreamStart:
        commandByte = command::kRestoreIrStart;
        // A start message of another length still gets its restore command, but the sum is left as
        // it was.
        if (length == kStreamStartLength)
            runningSum = Sum(message.subspan(kOffsetStreamStartPacked, kStreamChunk));
        break;
    case command::kIrStreamData:
        commandByte = command::kRestoreIrData;
        if (length == kStreamDataLength)
            runningSum += Sum(message.subspan(kOffsetStreamPacked, kStreamChunk));
        break;
    case command::kIrStreamEnd: {
        commandByte = command::kRestoreIrEnd;
        if (length <= kStreamEndOverhead) break;
        runningSum += Sum(message.subspan(kOffsetStreamPacked, length - kStreamEndOverhead));
        // Only the low 14 bits of the sum are kept, split into two seven-bit bytes. They replace
        // the two bytes before the closing byte.
        const SevenBitPair checksum = Split14(static_cast<int>(runningSum & kFourteenBitMask));
        message[length - 3] = checksum.high;
        message[length - 2] = checksum.low;
        break;
    }
    default:
        break;
    }
}

} // namespace tolvane::backup
