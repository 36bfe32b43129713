// Time from a chosen WAV file to the preview's 1200 samples: decoding plus
// the band-limited conversion, against the earlier editor's linear one, for a
// long stereo 96 kHz file and the largest factory cabinet's shape.

#include "library/IrConvert.h"
#include "library/WavFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tolvane {
namespace {

// A 24-bit WAV file of a decaying tone in every channel.
std::vector<std::uint8_t> Wav(int rate, int channels, int frames) {
    std::vector<std::uint8_t> b;
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(3 * channels * frames);
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate * channels * 3), 4);
    put(static_cast<std::uint32_t>(channels * 3), 2);
    put(24, 2);
    tag("data");
    put(dataBytes, 4);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double x = std::exp(-i / 900.0) * std::sin(i * (0.37 + 0.01 * c));
            put(static_cast<std::uint32_t>(static_cast<std::int32_t>(x * 8388000.0)) & 0xFFFFFF, 3);
        }
    return b;
}

// args: rate, channels, frames, design conversion (0 / 1)
void BM_DecodeAndConvert(benchmark::State& state) {
    const auto wav = Wav(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(2)));
    IrConvertChoices choices;
    choices.channel = IrChannel::Mix;
    choices.designConversion = state.range(3) != 0;
    for (auto _ : state) {
        const auto audio = DecodeWav(wav, kWavFramesForIr);
        benchmark::DoNotOptimize(ConvertIr(*audio, choices));
    }
}
BENCHMARK(BM_DecodeAndConvert)
    ->ArgNames({"rate", "channels", "frames", "design"})
    ->Args({48000, 1, 5597, 0})
    ->Args({48000, 1, 5597, 1})
    ->Args({96000, 2, 96000, 0})
    ->Args({96000, 2, 96000, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tolvane

BENCHMARK_MAIN();
