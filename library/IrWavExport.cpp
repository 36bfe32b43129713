/*
 * Serializes an impulse-response record into a complete WAV image in memory and can write that
 * image to a file. Every header field is a compile-time constant derived from the record's sample
 * count. The small Put helpers write those fields little-endian, and the record's sample bytes
 * follow unchanged.
 */
#include "library/IrWavExport.h"

#include "library/LibraryFiles.h"

#include <string_view>

namespace tolvane {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kMono = 1;
constexpr std::uint16_t kBitsPerSample = 16;
// One mono 16-bit frame is 16 / 8 = 2 bytes. This value is both the block align and the multiplier
// for the byte rate.
constexpr std::uint16_t kBlockAlign = kMono * kBitsPerSample / 8;
constexpr std::uint32_t kFmtChunkSize = 16;
// For 1200 samples this is 2400 bytes.
constexpr std::uint32_t kDataSize = ir::kSamples * kBlockAlign;
// "WAVE", the "fmt " chunk with its header, the "data" chunk header, the samples.
constexpr std::uint32_t kRiffSize = 4 + (8 + kFmtChunkSize) + 8 + kDataSize;

void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

// Writes the low byte first, as RIFF needs. It takes a 32-bit value so that Put32 can pass its
// halves directly, and any bits above 16 are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Writes the low half first, so 0x12345678 comes out as 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

std::vector<std::uint8_t> RecordToWav(const ir::RecordBytes& record) {
    std::vector<std::uint8_t> out;
    // The extra 8 bytes are the "RIFF" tag and its size word, which the RIFF size itself does not
    // count.
    out.reserve(8 + kRiffSize);
    PutTag(out, "RIFF");
    Put32(out, kRiffSize);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, kFmtChunkSize);
    Put16(out, kPcm);
    Put16(out, kMono);
    Put32(out, ir::kTargetRate);
    // The byte rate is 44100 frames times 2 bytes, which is 88200.
    Put32(out, ir::kTargetRate * kBlockAlign);
    Put16(out, kBlockAlign);
    Put16(out, kBitsPerSample);
    PutTag(out, "data");
    Put32(out, kDataSize);
    // The record's sample words are already 16-bit little-endian PCM.
    out.insert(out.end(), record.begin() + ir::kSamplesOffset,
               record.begin() + ir::kSamplesOffset + kDataSize);
    return out;
}

bool WriteRecordWav(const std::filesystem::path& path, const ir::RecordBytes& record) {
    const std::vector<std::uint8_t> bytes = RecordToWav(record);
    // The false from WriteWholeFile is passed on as is.
    return WriteWholeFile(path, bytes.data(), bytes.size());
}

} // namespace tolvane
