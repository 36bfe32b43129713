#include "library/WavFile.h"

#include "library/LibraryFiles.h"

#include <samplerate.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// Sections: 1. byte reader  2. container  3. sample conversion  4. resampling  5. into IrSampleBuffer

namespace tolvane {
namespace {

// ---- 1. byte reader: every read is checked against the end of the file ----
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
           (static_cast<std::uint32_t>(p[3]) << 24);
}

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Has(std::size_t n) const { return n <= bytes_.size() - pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    bool Skip(std::size_t n) {
        if (!Has(n)) return false;
        pos_ += n;
        return true;
    }
    bool Tag(const char* tag) {
        if (!Has(4)) return false;
        const bool same = std::memcmp(bytes_.data() + pos_, tag, 4) == 0;
        pos_ += 4;
        return same;
    }
    std::optional<std::uint32_t> U32() {
        if (!Has(4)) return std::nullopt;
        const std::uint8_t* p = bytes_.data() + pos_;
        pos_ += 4;
        return Le32(p);
    }
    std::optional<std::uint16_t> U16() {
        if (!Has(2)) return std::nullopt;
        const std::uint8_t* p = bytes_.data() + pos_;
        pos_ += 2;
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    const std::uint8_t* Here() const { return bytes_.data() + pos_; }

    // Reads 4-byte words until one equals tag; false when the file ends first.
    bool ScanFor(const char* tag) {
        while (Has(4))
            if (Tag(tag)) return true;
        return false;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// ---- 3. sample conversion ----
constexpr std::uint16_t kFormatIntegerPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
// The format chunk then goes on with valid bits, a channel mask and a
// sub-format GUID whose first two bytes are the plain format code.
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kPlainFormatBytes = 16;
constexpr std::size_t kExtensibleFormatBytes = 40;
// The sub-format GUID after its format code: 0000-0010-8000-00AA00389B71.
constexpr std::array<std::uint8_t, 14> kSubFormatTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

enum class SampleCoding { Unsigned8, Int16, Int24, Int32, Float32, Float64 };

// The coding of a sample from its size and format code. The earlier editor
// read 8, 16 and 24 bits as integers whatever the format said, and 32 bits as
// float unless the format is integer PCM; that stays for plain format chunks.
// 64 bits is read only as float. An extensible chunk's sub-format is taken at
// its word: PCM or float, and float only in 32 or 64 bits.
std::optional<SampleCoding> CodingOf(int bits, std::uint16_t format, bool extensible) {
    if (extensible && format != kFormatIntegerPcm && format != kFormatFloat) return std::nullopt;
    const bool floatSubFormat = extensible && format == kFormatFloat;
    switch (bits) {
    case 8:
        return floatSubFormat ? std::nullopt : std::optional(SampleCoding::Unsigned8);
    case 16:
        return floatSubFormat ? std::nullopt : std::optional(SampleCoding::Int16);
    case 24:
        return floatSubFormat ? std::nullopt : std::optional(SampleCoding::Int24);
    case 32:
        return format == kFormatIntegerPcm ? SampleCoding::Int32 : SampleCoding::Float32;
    case 64:
        return format == kFormatFloat ? std::optional(SampleCoding::Float64) : std::nullopt;
    default:
        return std::nullopt;
    }
}

double ConvertSample(const std::uint8_t* p, SampleCoding coding) {
    switch (coding) {
    case SampleCoding::Unsigned8:
        return p[0] / 127.0 - 1.0;
    case SampleCoding::Int16:
        return static_cast<std::int16_t>(p[0] | (p[1] << 8)) * (1.0 / 32768.0);
    case SampleCoding::Int24: {
        const std::uint32_t u = p[0] | (p[1] << 8) | (p[2] << 16);
        const double x = u / 8388607.49999;
        return x > 1.0 ? x - 2.0 : x;
    }
    case SampleCoding::Int32:
        return static_cast<std::int32_t>(Le32(p)) / 2147483647.49999;
    case SampleCoding::Float32: {
        const std::uint32_t u = Le32(p);
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    case SampleCoding::Float64: {
        const std::uint64_t u = Le32(p) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
        double d;
        std::memcpy(&d, &u, sizeof d);
        return d;
    }
    }
    return 0.0;
}

} // namespace

// ---- 2. container ----
std::size_t FileFrames(const WavAudio& audio) {
    const std::size_t held = audio.channels.empty() ? 0 : audio.channels.front().size();
    return std::max(audio.fileFrames, held);
}

std::optional<WavAudio> DecodeWav(std::span<const std::uint8_t> bytes, std::size_t maxFrames) {
    ByteReader in(bytes);
    if (!in.Tag("RIFF") || !in.Skip(4) || !in.Tag("WAVE")) return std::nullopt;
    if (!in.Has(4)) return std::nullopt;
    if (!in.Tag("fmt ")) {
        // The word just read must have been "JUNK"; look again at it.
        if (std::memcmp(in.Here() - 4, "JUNK", 4) != 0 || !in.ScanFor("fmt ")) return std::nullopt;
    }

    const auto chunkSize = in.U32();
    const auto audioFormat = in.U16();
    const auto channels = in.U16();
    const auto sampleRate = in.U32();
    const auto byteRate = in.U32();
    const auto blockAlign = in.U16();
    const auto bits = in.U16();
    if (!chunkSize || !audioFormat || !channels || !sampleRate || !byteRate || !blockAlign || !bits)
        return std::nullopt;
    std::uint16_t format = *audioFormat;
    std::size_t formatBytesRead = kPlainFormatBytes;
    const bool extensible = format == kFormatExtensible;
    if (extensible) {
        // Size of the extension, valid bits, channel mask: the container size
        // above decides how samples are read.
        if (*chunkSize < kExtensibleFormatBytes || !in.Skip(8)) return std::nullopt;
        const auto subFormat = in.U16();
        if (!subFormat || !in.Has(kSubFormatTail.size()) ||
            !std::equal(kSubFormatTail.begin(), kSubFormatTail.end(), in.Here()))
            return std::nullopt;
        in.Skip(kSubFormatTail.size());
        format = *subFormat;
        formatBytesRead = kExtensibleFormatBytes;
    }
    if (*chunkSize > formatBytesRead && !in.Skip(*chunkSize - formatBytesRead)) return std::nullopt;

    const int channelCount = static_cast<std::int16_t>(*channels);
    const int align = static_cast<std::int16_t>(*blockAlign);
    const int bitsPerSample = static_cast<std::int16_t>(*bits);
    const auto coding = CodingOf(bitsPerSample, format, extensible);
    if (channelCount < 1 || align < 1 || *sampleRate < kLowestWavRate || *sampleRate > kHighestWavRate ||
        !coding)
        return std::nullopt;

    if (!in.ScanFor("data")) return std::nullopt;
    const auto dataSize = in.U32();
    if (!dataSize) return std::nullopt;

    const std::size_t frames = *dataSize / static_cast<std::size_t>(align);
    const std::size_t bytesPerSample = static_cast<std::size_t>(bitsPerSample) / 8;
    // A file that claims more samples than it holds is truncated: reject it.
    if (frames > in.Remaining() / (bytesPerSample * channelCount)) return std::nullopt;

    WavAudio audio;
    audio.sampleRate = static_cast<int>(*sampleRate);
    audio.fileFrames = frames;
    const std::size_t converted = std::min(frames, maxFrames);
    audio.channels.assign(channelCount, std::vector<double>(converted));
    const std::uint8_t* p = in.Here();
    for (std::size_t f = 0; f < converted; ++f)
        for (int c = 0; c < channelCount; ++c, p += bytesPerSample)
            audio.channels[c][f] = ConvertSample(p, *coding);
    return audio;
}

// ---- 4. resampling ----
std::vector<double> ResampleTo44100(const std::vector<double>& samples, int sampleRate,
                                    std::size_t maxSamples) {
    if (sampleRate <= 0 || samples.empty()) return {};
    const double ratio = sampleRate / static_cast<double>(ir::kTargetRate);
    if (ratio == 1.0)
        return std::vector<double>(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                          samples.size(), maxSamples)));
    // The output length is bounded before anything is allocated: a low rate
    // cannot ask for more than the caller keeps.
    const double wanted = std::floor(samples.size() / ratio);
    const auto n = static_cast<std::size_t>(std::min(wanted, static_cast<double>(maxSamples)));
    std::vector<double> out(n);
    const std::size_t last = samples.size() - 1;
    double t = 0.0;
    for (std::size_t j = 0; j < n; ++j, t += ratio) {
        const auto i = static_cast<std::size_t>(std::floor(t));
        if (i >= last) {
            out[j] = samples[last];
            continue;
        }
        out[j] = samples[i] + (samples[i + 1] - samples[i]) * (t - static_cast<double>(i));
    }
    return out;
}

// Band-limited: libsamplerate's best sinc filter reaches about 143 zero
// crossings of the lower rate either side of each output sample; the input
// read stops a little beyond that, so that a long file costs no more than the
// samples kept.
constexpr double kSincReach = 160.0;

std::size_t BandLimitedInputFrames(std::size_t outputs, int sampleRate) {
    const double perOutput = sampleRate / static_cast<double>(ir::kTargetRate);
    return static_cast<std::size_t>(
               std::ceil(static_cast<double>(outputs) * perOutput + kSincReach * std::max(1.0, perOutput))) +
           1;
}

std::vector<double> ResampleBandLimited(std::span<const double> samples, int sampleRate,
                                        std::size_t maxSamples) {
    if (sampleRate <= 0 || samples.empty()) return {};
    if (sampleRate == ir::kTargetRate) {
        const std::size_t n = std::min(samples.size(), maxSamples);
        return std::vector<double>(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(n));
    }
    const std::size_t outputs =
        std::min<std::size_t>(maxSamples, static_cast<std::uint64_t>(samples.size()) * ir::kTargetRate /
                                              static_cast<unsigned>(sampleRate));
    if (outputs == 0) return {};
    const std::size_t wanted = BandLimitedInputFrames(outputs, sampleRate);
    const std::size_t used = std::min(samples.size(), wanted);
    // Where the file ends first, silence follows it up to the filter's reach:
    // the converter would stop a sample or so short of the file's end.
    std::vector<float> in(wanted, 0.0f);
    std::transform(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(used), in.begin(),
                   [](double x) { return static_cast<float>(x); });
    std::vector<float> out(outputs);
    SRC_DATA data{};
    data.data_in = in.data();
    data.data_out = out.data();
    data.input_frames = static_cast<long>(in.size());
    data.output_frames = static_cast<long>(out.size());
    data.end_of_input = 1;
    data.src_ratio = ir::kTargetRate / static_cast<double>(sampleRate);
    if (src_simple(&data, SRC_SINC_BEST_QUALITY, 1) != 0) return {};
    return std::vector<double>(out.begin(), out.begin() + data.output_frames_gen);
}

// ---- 5. into IrSampleBuffer ----
IrSampleBuffer DesignIrSamples(const WavAudio& audio) {
    IrSampleBuffer buffer{};
    if (audio.channels.empty()) return buffer;
    const std::vector<double> resampled =
        ResampleTo44100(audio.channels.front(), audio.sampleRate, buffer.size());
    std::copy_n(resampled.begin(), std::min<std::size_t>(resampled.size(), buffer.size()), buffer.begin());
    return buffer;
}

bool ParseWavBytes(std::span<const std::uint8_t> bytes, IrSampleBuffer& buffer) {
    const auto audio = DecodeWav(bytes, kWavFramesForIr);
    if (!audio) return false;
    buffer = DesignIrSamples(*audio);
    return true;
}

bool ParseWav(const std::filesystem::path& path, IrSampleBuffer& buffer) {
    const auto bytes = ReadWholeFile(path, kLargestWavFile);
    return bytes && ParseWavBytes(*bytes, buffer);
}

} // namespace tolvane
