/*
 * Converts between 8-bit data and 7-bit data bytes. Pack7 works in one pass over a whole buffer.
 * SevenBitUnpacker rebuilds bytes as packed bytes arrive, and Unpack7 runs it once over a complete
 * stream. Both keep a bit accumulator: new input shifts in at the bottom and output is taken from
 * the top. Call Reset before each stream.
 */
#include "protocol/SevenBitPacking.h"

#include <algorithm>

namespace tolvane {

namespace {
constexpr int kGroupBits = 7;
constexpr int kByteBits = 8;
constexpr std::uint32_t kGroupMask = 0x7F;
constexpr std::uint32_t kByteMask = 0xFF;
} // namespace

std::size_t Pack7(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    const std::size_t length = PackedLength(in.size());
    // Checking room first leaves a too-short output untouched rather than partly written.
    if (out.size() < length) return 0;
    std::size_t written = 0;
    std::uint32_t bits = 0; // the lowest `held` bits are not yet written
    int held = 0;
    for (const std::uint8_t byte : in) {
        bits = (bits << kByteBits) | byte;
        held += kByteBits;
        while (held >= kGroupBits) {
            held -= kGroupBits;
            out[written++] = static_cast<std::uint8_t>((bits >> held) & kGroupMask);
        }
        // Dropping the bits already emitted leaves at most 6 pending bits, so the next shift never
        // holds more than 14 and nothing overflows.
        bits &= (1u << held) - 1;
    }
    // Left-aligns a partial last group: one input byte 0xFF yields 0x7F, then the single leftover
    // 1 bit shifted up six places, 0x40.
    if (held > 0) out[written++] = static_cast<std::uint8_t>((bits << (kGroupBits - held)) & kGroupMask);
    // The length formula may ask for one byte past the last bit group.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(written),
              out.begin() + static_cast<std::ptrdiff_t>(length), 0);
    return length;
}

std::size_t Unpack7(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    SevenBitUnpacker unpacker;
    // Clamping wanted to out's size stops production once out is full.
    unpacker.Reset(out, std::min(UnpackedLength(in.size()), out.size()));
    unpacker.Feed(in);
    return unpacker.Stored();
}

void SevenBitUnpacker::Reset(std::span<std::uint8_t> destination, std::size_t wanted) {
    destination_ = destination;
    wanted_ = wanted;
    produced_ = 0;
    bits_ = 0;
    held_ = 0;
}

void SevenBitUnpacker::Feed(std::uint8_t packed) {
    // Input after the wanted count, such as the flushing zero byte, is ignored.
    if (produced_ >= wanted_) return;
    bits_ = (bits_ << kGroupBits) | (packed & kGroupMask);
    held_ += kGroupBits;
    // Fewer than 8 bits were held before, so at most one byte completes here.
    if (held_ >= kByteBits) {
        held_ -= kByteBits;
        // Bytes past the destination still advance produced_, so Done() follows the wanted count
        // whatever the buffer size.
        if (produced_ < destination_.size())
            destination_[produced_] = static_cast<std::uint8_t>((bits_ >> held_) & kByteMask);
        ++produced_;
        bits_ &= (1u << held_) - 1;
    }
}

void SevenBitUnpacker::Feed(std::span<const std::uint8_t> packed) {
    for (const std::uint8_t byte : packed)
        Feed(byte);
}

} // namespace tolvane
