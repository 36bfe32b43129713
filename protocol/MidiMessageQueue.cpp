/*
 * Implements the single-producer single-consumer ring: Push writes a two-byte little-endian length
 * and the bytes, then advances write_, while the consumer calls FrontSize, CopyFront and PopFront
 * in that order. Positions only grow and are masked into the power-of-two block, so write_ minus
 * read_ stays the bytes in use even after the counters wrap.
 */
#include "protocol/MidiMessageQueue.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tolvane {

// At least 16 bytes, rounded up to a power of two so that masking a position gives its index: 100
// becomes 128 with mask 127.
MidiMessageQueue::MidiMessageQueue(std::size_t capacityBytes)
    : bytes_(std::bit_ceil(std::max<std::size_t>(capacityBytes, 16))), mask_(bytes_.size() - 1) {}

void MidiMessageQueue::CopyIn(std::size_t at, const std::uint8_t* from, std::size_t size) {
    const std::size_t index = at & mask_;
    // Splits a copy that crosses the end: with 128 bytes, index 120 and 20 bytes, 8 go to the end
    // and 12 to the start; without a wrap the second copy is empty.
    const std::size_t first = std::min(size, bytes_.size() - index);
    std::memcpy(bytes_.data() + index, from, first);
    std::memcpy(bytes_.data(), from + first, size - first);
}

void MidiMessageQueue::CopyOut(std::size_t at, std::uint8_t* to, std::size_t size) const {
    const std::size_t index = at & mask_;
    const std::size_t first = std::min(size, bytes_.size() - index);
    std::memcpy(to, bytes_.data() + index, first);
    std::memcpy(to + first, bytes_.data(), size - first);
}

bool MidiMessageQueue::Push(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size == 0 || size > kMaxMessageBytes) return false;
    const std::size_t write = write_.load(std::memory_order_relaxed);
    const std::size_t read = read_.load(std::memory_order_acquire);
    // Free space is capacity minus bytes in use; header and body must both fit or nothing is
    // written.
    if (bytes_.size() - (write - read) < kHeaderBytes + size) return false;
    const std::uint8_t header[kHeaderBytes] = {static_cast<std::uint8_t>(size & 0xff),
                                               static_cast<std::uint8_t>(size >> 8)};
    CopyIn(write, header, kHeaderBytes);
    CopyIn(write + kHeaderBytes, bytes, size);
    // The release store publishes the position only after every byte is copied, pairing with the
    // consumer's acquire load.
    write_.store(write + kHeaderBytes + size, std::memory_order_release);
    return true;
}

std::size_t MidiMessageQueue::FrontSize() const {
    const std::size_t read = read_.load(std::memory_order_relaxed);
    if (write_.load(std::memory_order_acquire) == read) return 0;
    std::uint8_t header[kHeaderBytes];
    CopyOut(read, header, kHeaderBytes);
    return static_cast<std::size_t>(header[0]) | static_cast<std::size_t>(header[1]) << 8;
}

void MidiMessageQueue::CopyFront(std::uint8_t* to) const {
    const std::size_t read = read_.load(std::memory_order_relaxed);
    // On an empty queue FrontSize is 0, so nothing is copied.
    CopyOut(read + kHeaderBytes, to, FrontSize());
}

void MidiMessageQueue::PopFront() {
    const std::size_t size = FrontSize();
    if (size == 0) return;
    // Advancing read_ with release hands the slot back to the producer only after the consumer is
    // done with it; an empty queue is left unchanged.
    read_.store(read_.load(std::memory_order_relaxed) + kHeaderBytes + size, std::memory_order_release);
}

std::size_t MidiMessageQueue::LargestMessage() const {
    // Example: a 16-byte queue takes at most 14 message bytes after the header.
    return std::min(kMaxMessageBytes, bytes_.size() - kHeaderBytes);
}

std::size_t MidiMessageQueue::UsedBytes() const {
    return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

} // namespace tolvane
