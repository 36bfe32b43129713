#pragma once
// Reading a WAV file the user imports as an impulse response: the RIFF/WAVE
// container with the chunk rules the editor has always used (a "JUNK" chunk is
// skipped word by word, "data" is found by a 4-byte scan), the sample
// conversions, and the two ways to 44100 Hz: the earlier editor's linear
// interpolation and a band-limited (windowed-sinc) conversion.

#include "device/IrUploadFiles.h"
#include "device/IrUploadRecord.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace tolvane {

// Sample rates the editor reads; anything else is refused as not a WAV file
// it can use (a rate of 1 would ask the resampler for gigabytes).
inline constexpr std::uint32_t kLowestWavRate = 8000;
inline constexpr std::uint32_t kHighestWavRate = 384000;

// Enough frames for every conversion to an impulse response at any accepted
// rate: the whole 4096-sample buffer by interpolation at the highest rate,
// plus the one input sample read after the last position. The band-limited
// conversion of the 1200 samples the pedal keeps needs fewer.
inline constexpr std::size_t kWavFramesForIr =
    static_cast<std::size_t>(kIrSampleBufferSize * (double(kHighestWavRate) / ir::kTargetRate)) + 2;

struct WavAudio {
    int sampleRate = 0;
    // One vector of samples per channel, each converted to -1.0 .. 1.0.
    std::vector<std::vector<double>> channels;
    // Frames the file holds. The channels hold fewer when the decoding was
    // bounded; 0 (a WavAudio made by hand) means as many as they hold.
    std::size_t fileFrames = 0;
};

// Frames the file holds, whether or not all were decoded.
std::size_t FileFrames(const WavAudio& audio);

// nullopt for anything that is not a readable WAV file: wrong magic, a chunk
// scan that runs off the end, a sample coding it has no conversion for, no
// channels, a zero block align, a rate outside kLowestWavRate..kHighestWavRate,
// or sample data that the file does not hold. Integer samples of 8 (unsigned),
// 16, 24 and 32 bits and float samples of 32 and 64 bits are read, in a plain
// format chunk or an extensible one (format 0xFFFE, sub-format PCM or float).
// At most maxFrames frames are converted (the file must still hold all it
// claims).
std::optional<WavAudio> DecodeWav(std::span<const std::uint8_t> bytes,
                                  std::size_t maxFrames = std::numeric_limits<std::size_t>::max());

// Linear interpolation to 44100 Hz at positions accumulated by repeated
// addition of rate / 44100; the last input sample is held where the
// interpolation would need the one after it. At most maxSamples come out.
std::vector<double> ResampleTo44100(const std::vector<double>& samples, int sampleRate,
                                    std::size_t maxSamples = std::numeric_limits<std::size_t>::max());

// Band-limited conversion to 44100 Hz with libsamplerate's best sinc filter:
// what lies above the lower of the two Nyquist frequencies is removed instead
// of folded back. Sample j of the result is at time j / 44100 s, as input
// sample 0 is at 0 s; floor(frames * 44100 / rate) samples come out, at most
// maxSamples, and no more input is read than they need. 44100 Hz input is
// copied unchanged. Empty when the converter fails.
std::vector<double> ResampleBandLimited(std::span<const double> samples, int sampleRate,
                                        std::size_t maxSamples = std::numeric_limits<std::size_t>::max());

// The input frames ResampleBandLimited reads for outputs samples at sampleRate.
std::size_t BandLimitedInputFrames(std::size_t outputs, int sampleRate);

// The earlier editor's conversion: the first channel by linear interpolation
// into the whole buffer (at most 4096 samples), the rest zero.
IrSampleBuffer DesignIrSamples(const WavAudio& audio);

// Decodes and fills the buffer with DesignIrSamples. Returns false and leaves
// the buffer untouched when the file cannot be read or is rejected.
bool ParseWavBytes(std::span<const std::uint8_t> bytes, IrSampleBuffer& buffer);
bool ParseWav(const std::filesystem::path& path, IrSampleBuffer& buffer);

} // namespace tolvane
