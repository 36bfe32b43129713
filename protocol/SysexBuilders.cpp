/*
 * Builds each outbound message in a zero-initialised buffer in a fixed order: the header, then the
 * marker or a shape-specific byte, then the fields and payload, then the end byte in the last
 * position. Bytes a shape does not write stay zero, which is how short stream and boot chunks end
 * up padded. Fixed shapes put the end byte at a compile-time length. The two variable shapes take
 * their length from the number of payload bytes WritePayload actually copied, and place the
 * checksum directly after those bytes.
 */
#include "protocol/SysexBuilders.h"

#include <algorithm>

namespace tolvane::sysex {

namespace {

constexpr std::uint8_t Data7(unsigned value) {
    // Every field passes through here, so an out-of-range argument loses its high bits and never
    // becomes a status byte; 0x85 is sent as 0x05.
    return static_cast<std::uint8_t>(value & kDataMask);
}

// F0, manufacturer, target, command: bytes 0-5 of every message.
void WriteHeader(std::span<std::uint8_t> m, std::uint8_t target, std::uint8_t command) {
    m[0] = kStart;
    // The manufacturer bytes are copied as they stand, without masking.
    std::copy(kManufacturer.begin(), kManufacturer.end(), m.begin() + kOffsetManufacturer);
    m[kOffsetTarget] = Data7(target);
    m[kOffsetCommand] = Data7(command);
}

// Copies at most `room` bytes of `from` to m[at...], each as a data byte;
// returns how many were copied.
std::size_t WritePayload(std::span<std::uint8_t> m, std::size_t at, std::span<const std::uint8_t> from,
                         std::size_t room) {
    // The minimum lets a short chunk leave the rest of the field zero and cuts a long one, so
    // neither span is overrun. The count returned tells the variable shapes where the payload
    // stopped.
    const std::size_t n = std::min(from.size(), room);
    std::transform(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n),
                   m.begin() + static_cast<std::ptrdiff_t>(at), [](std::uint8_t b) { return Data7(b); });
    return n;
}

// Splits a length into three 7-bit groups, highest first, and drops bits above 20. For 300:
// 300>>14 is 0, 300>>7 is 2, and 300&0x7F is 44, so 00 02 2C is sent.
void WriteLength21(std::span<std::uint8_t> m, std::size_t at, std::uint32_t length) {
    m[at] = Data7(length >> 14);
    m[at + 1] = Data7(length >> 7);
    m[at + 2] = Data7(length);
}

// No masking is needed here, because the pair comes from Split14, which already keeps both halves
// to 7 bits.
void WritePair(std::span<std::uint8_t> m, std::size_t at, SevenBitPair pair) {
    m[at] = pair.high;
    m[at + 1] = pair.low;
}

} // namespace

Message<kStatusLength> BuildStatus(std::uint8_t target, std::uint8_t code) {
    Message<kStatusLength> m{};
    WriteHeader(m, target, code);
    m[kStatusLength - 1] = kEnd;
    return m;
}

Message<kCommandLength> BuildCommand(std::uint8_t target, std::uint8_t command) {
    Message<kCommandLength> m{};
    WriteHeader(m, target, command);
    m[kOffsetMarker] = kPayloadMarker;
    m[kCommandLength - 1] = kEnd;
    return m;
}

Message<kOneValueLength> BuildOneValue(std::uint8_t target, std::uint8_t command, std::uint8_t value) {
    Message<kOneValueLength> m{};
    WriteHeader(m, target, command);
    m[kOffsetMarker] = kPayloadMarker;
    m[kOffsetValue1] = Data7(value);
    m[kOneValueLength - 1] = kEnd;
    return m;
}

Message<kTwoValueLength> BuildTwoValues(std::uint8_t target, std::uint8_t command, std::uint8_t value1,
                                        std::uint8_t value2) {
    Message<kTwoValueLength> m{};
    WriteHeader(m, target, command);
    m[kOffsetMarker] = kPayloadMarker;
    m[kOffsetValue1] = Data7(value1);
    m[kOffsetValue2] = Data7(value2);
    m[kTwoValueLength - 1] = kEnd;
    return m;
}

Message<kBlockLength> BuildBlock(std::uint8_t target, std::uint8_t command, std::uint8_t byte6,
                                 std::uint8_t index, BlockData data) {
    Message<kBlockLength> m{};
    WriteHeader(m, target, command);
    // Here the marker position takes the caller's byte instead of the fixed payload marker.
    m[kOffsetMarker] = Data7(byte6);
    m[kOffsetBlockIndex] = Data7(index);
    WritePayload(m, kOffsetBlockData, data, kBlockDataSize);
    // The checksum covers the bytes as sent, after masking.
    const auto sent =
        std::span<const std::uint8_t, kBlockLength>(m).subspan<kOffsetBlockData, kBlockDataSize>();
    // For example, a data byte 0x80 goes out as 0x00 and adds nothing to the sum, so the checksum
    // matches what a receiver sees.
    WritePair(m, kOffsetBlockChecksumHigh, Split14(BlockChecksum(sent)));
    m[kBlockLength - 1] = kEnd;
    return m;
}

Message<kNameLength> BuildName(std::uint8_t target, std::uint8_t command, std::string_view name) {
    Message<kNameLength> m{};
    WriteHeader(m, target, command);
    m[kOffsetMarker] = kPayloadMarker;
    // Blanks fill the whole field first, so a short name is padded; WritePayload cuts a long one.
    // Characters above 0x7F lose their top bit.
    std::fill_n(m.begin() + kOffsetNameChars, kNameChars, static_cast<std::uint8_t>(' '));
    const auto chars =
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    WritePayload(m, kOffsetNameChars, chars, kNameChars);
    m[kNameLength - 1] = kEnd;
    return m;
}

Message<kStreamStartLength> BuildStreamStart(std::uint8_t target, std::uint8_t command, int item,
                                             std::uint32_t packedLength,
                                             std::span<const std::uint8_t> packed) {
    Message<kStreamStartLength> m{};
    WriteHeader(m, target, command);
    m[kOffsetMarker] = kPayloadMarker;
    // The item travels as a 14-bit pair, so any value above 16383 keeps only its low 14 bits.
    WritePair(m, kOffsetStreamItem, Split14(item));
    WriteLength21(m, kOffsetStreamLength, packedLength);
    // Only the first kStreamChunk packed bytes are taken. Later bytes go in BuildStreamData or
    // BuildStreamEnd messages.
    WritePayload(m, kOffsetStreamStartPacked, packed, kStreamChunk);
    m[kStreamStartLength - 1] = kEnd;
    return m;
}

Message<kStreamDataLength> BuildStreamData(std::uint8_t target, std::uint8_t command,
                                           std::span<const std::uint8_t> packed) {
    Message<kStreamDataLength> m{};
    WriteHeader(m, target, command);
    m[kOffsetMarker] = kPayloadMarker;
    WritePayload(m, kOffsetStreamPacked, packed, kStreamChunk);
    m[kStreamDataLength - 1] = kEnd;
    return m;
}

VarMessage<kStreamEndMaxLength> BuildStreamEnd(std::uint8_t target, std::uint8_t command,
                                               std::span<const std::uint8_t> packed, int checksum) {
    VarMessage<kStreamEndMaxLength> m;
    WriteHeader(m.bytes, target, command);
    m.bytes[kOffsetMarker] = kPayloadMarker;
    const std::size_t n = WritePayload(m.bytes, kOffsetStreamPacked, packed, kStreamChunk);
    // The checksum comes right after however many bytes were copied, so its place moves with the
    // chunk: with 100 packed bytes it sits at kOffsetStreamPacked+100 and +101.
    WritePair(m.bytes, kOffsetStreamPacked + n, Split14(checksum));
    // length is what size() and Span() report. Bytes beyond it stay zero and are not part of the
    // message.
    m.length = n + kStreamEndOverhead;
    m.bytes[m.length - 1] = kEnd;
    return m;
}

Message<kBootFirstBlockLength> BuildBootFirstBlock(std::uint8_t target, std::uint8_t command,
                                                   std::uint32_t packedLength,
                                                   std::span<const std::uint8_t> packed) {
    Message<kBootFirstBlockLength> m{};
    WriteHeader(m, target, command);
    // The boot-loader shapes write no payload marker; their fields start at their own offsets.
    WriteLength21(m, kOffsetBootLength, packedLength);
    WritePayload(m, kOffsetBootFirstPacked, packed, kBootChunk);
    m[kBootFirstBlockLength - 1] = kEnd;
    return m;
}

Message<kBootBlockLength> BuildBootBlock(std::uint8_t target, std::uint8_t command,
                                         std::span<const std::uint8_t> packed) {
    Message<kBootBlockLength> m{};
    WriteHeader(m, target, command);
    WritePayload(m, kOffsetBootPacked, packed, kBootChunk);
    m[kBootBlockLength - 1] = kEnd;
    return m;
}

VarMessage<kBootLastBlockMaxLength> BuildBootLastBlock(std::uint8_t target, std::uint8_t command,
                                                       std::span<const std::uint8_t> packed, int checksum) {
    VarMessage<kBootLastBlockMaxLength> m;
    WriteHeader(m.bytes, target, command);
    // Follows the same length and checksum placement as BuildStreamEnd, using the boot chunk size
    // and offsets and no marker byte.
    const std::size_t n = WritePayload(m.bytes, kOffsetBootPacked, packed, kBootChunk);
    WritePair(m.bytes, kOffsetBootPacked + n, Split14(checksum));
    m.length = n + kBootLastBlockOverhead;
    m.bytes[m.length - 1] = kEnd;
    return m;
}

} // namespace tolvane::sysex
