/*
 * Start clears any earlier stream and takes the first chunk, Add appends middle chunks and Finish
 * appends the last one, then reports the length check before the checksum and unpacks only a
 * stream that passes both.
 */
#include "sim/model/PackedStreamReceiver.h"

#include "protocol/SevenBitPacking.h"

namespace tolvane::sim {

void PackedStreamReceiver::Start(std::uint32_t announcedLength, std::span<const std::uint8_t> packed) {
    running_ = true;
    overflow_ = announcedLength > limit_;
    announced_ = announcedLength;
    packed_.clear();
    checksum_.Reset();
    Add(packed);
}

void PackedStreamReceiver::Add(std::span<const std::uint8_t> packed) {
    if (!running_) return;
    // The checksum takes every chunk sent, even one dropped below for breaking the limit; once
    // over the limit the stream can only end as WrongLength.
    checksum_.Add(packed);
    // Never hold more than the limit, whatever a sender claims or sends.
    if (packed_.size() + packed.size() > limit_) {
        overflow_ = true;
        return;
    }
    packed_.insert(packed_.end(), packed.begin(), packed.end());
}

std::size_t PackedStreamReceiver::Outstanding() const {
    // Zero once the announced length is reached or passed.
    return packed_.size() < announced_ ? announced_ - packed_.size() : 0;
}

PackedStreamReceiver::Result PackedStreamReceiver::Finish(std::span<const std::uint8_t> lastPacked,
                                                          int carriedChecksum) {
    Result result;
    if (!running_) return result;
    Add(lastPacked);
    running_ = false;
    if (overflow_ || packed_.size() != announced_) {
        result.outcome = Outcome::WrongLength;
        return result;
    }
    if (checksum_.Value() != carriedChecksum) {
        result.outcome = Outcome::WrongChecksum;
        return result;
    }
    result.outcome = Outcome::Complete;
    result.unpacked.resize(UnpackedLength(packed_.size()));
    Unpack7(packed_, result.unpacked);
    return result;
}

} // namespace tolvane::sim
