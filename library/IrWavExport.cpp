#include "library/IrWavExport.h"

#include "library/LibraryFiles.h"

namespace tolvane {
namespace {

constexpr std::uint16_t kFormatIntegerPcm = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kDataBytes = ir::kSamples * kBlockAlign;
constexpr std::uint32_t kFormatChunkBytes = 16;
// "WAVE", the format chunk with its header, the data chunk's header.
constexpr std::uint32_t kRiffBytes = 4 + (8 + kFormatChunkBytes) + 8 + kDataBytes;

void Tag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}
void Le16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

std::vector<std::uint8_t> RecordToWav(const ir::RecordBytes& record) {
    std::vector<std::uint8_t> out;
    out.reserve(8 + kRiffBytes);
    Tag(out, "RIFF");
    Le32(out, kRiffBytes);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    Le32(out, kFormatChunkBytes);
    Le16(out, kFormatIntegerPcm);
    Le16(out, kChannels);
    Le32(out, ir::kTargetRate);
    Le32(out, ir::kTargetRate * kBlockAlign);
    Le16(out, kBlockAlign);
    Le16(out, kBitsPerSample);
    Tag(out, "data");
    Le32(out, kDataBytes);
    // The record keeps its samples as little-endian signed 16-bit words,
    // which is what a 16-bit PCM data chunk holds.
    out.insert(out.end(), record.begin() + ir::kSamplesOffset, record.end());
    return out;
}

bool WriteRecordWav(const std::filesystem::path& path, const ir::RecordBytes& record) {
    const std::vector<std::uint8_t> bytes = RecordToWav(record);
    return WriteWholeFile(path, bytes.data(), bytes.size());
}

} // namespace tolvane
