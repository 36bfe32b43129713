// Speed of the transfer work that runs while the user waits: reading and
// resampling a large cabinet WAV file, the IR display's worst case (two WAV
// files parsed for one crossfade), and packing the largest firmware image.

#include "core/EditorSeam.h"
#include "core/ParamList.h"
#include "device/DeviceParams.h"
#include "device/IrDisplay.h"
#include "device/LinkFlags.h"
#include "device/TransferBuffer.h"
#include "library/WavFile.h"
#include "library/WavIrFiles.h"
#include "protocol/ParamTable.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace tolvane {
namespace {

// Frames in LargeWav's data chunk; at 3 bytes per mono 24-bit frame that is 19500 data bytes, and
// with the 44-byte header a 19544-byte file.
constexpr int kFrames = 6500;

// A mono 24-bit 48 kHz WAV file of a decaying tone, like the largest factory cabinet.
std::vector<std::uint8_t> LargeWav() {
    std::vector<std::uint8_t> b;
    // Appends the low n bytes of v, least significant first, as WAV requires; for example
    // put(48000, 4) gives 0x80, 0xBB, 0x00, 0x00.
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Appends exactly four characters and no terminator.
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size counts what follows this field: "WAVE" (4), the whole fmt chunk (24) and the
    // data chunk's header (8), hence 36 plus the data bytes.
    put(36 + 3 * kFrames, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    // PCM, one channel, 48000 Hz, 3 bytes per frame, 24 bits per sample.
    put(1, 2);
    put(1, 2);
    put(48000, 4);
    put(48000 * 3, 4);
    put(3, 2);
    put(24, 2);
    tag("data");
    put(3 * kFrames, 4);
    for (int i = 0; i < kFrames; ++i) {
        const double x = std::exp(-i / 900.0) * std::sin(i * 0.37);
        // Scales to just inside the signed 24-bit range, then masks to three bytes so a negative
        // sample keeps its two's-complement form.
        put(static_cast<std::uint32_t>(static_cast<std::int32_t>(x * 8388000.0)) & 0xFFFFFF, 3);
    }
    return b;
}

void BM_ParseWavAndResample(benchmark::State& state) {
    const auto wav = LargeWav();
    // The same buffer is parsed into on every iteration.
    IrSampleBuffer buffer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseWavBytes(wav, buffer));
        benchmark::ClobberMemory();
    }
    // Counts the whole file, header included.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wav.size()));
}
BENCHMARK(BM_ParseWavAndResample);

// Reports the editor as closed and ignores every display call; AskUser answers Ok and AskForFile
// returns an empty path.
class NoEditor : public IEditorSeam {
public:
    bool IsEditorOpen() const override { return false; }
    void SetTextByTag(ControlTag, std::string_view) override {}
    void SetTextColourByTag(ControlTag, Colour) override {}
    void SetControlValueByTag(ControlTag, double) override {}
    void ShowGroup(std::string_view) override {}
    void HideGroup(std::string_view) override {}
    void EnableGroup(std::string_view) override {}
    void DisableGroup(std::string_view) override {}
    AskResult AskUser(std::string_view, std::string_view, AskButtons) override { return AskResult::Ok; }
    std::string AskForFile(FileAction, const std::string&, const std::string&, const std::string&) override {
        return {};
    }
};

void BM_RefreshIrDisplayTwoWavFiles(benchmark::State& state) {
    // The process id in the name keeps concurrent runs apart; the folder is removed after the
    // loop.
    const auto folder =
        std::filesystem::temp_directory_path() / ("tolvane_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Factory IRs");
    const auto wav = LargeWav();
    // Both cabinets hold the same LargeWav bytes.
    for (const char* name : {"01-Velumo.wav", "02-Blond 2x12.wav"})
        std::ofstream(folder / "Factory IRs" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    WavIrFiles files(folder);
    ParamList params;
    InitDeviceParams(params);
    NoEditor editor;
    IrSampleBuffer samples;
    IrDisplay display(editor, files, params, samples);
    for (auto _ : state) {
        display.RefreshIrDisplay(24); // u = 1.5: cabinets 1 and 2, neither cached
        benchmark::ClobberMemory();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RefreshIrDisplayTwoWavFiles);

void BM_PackLargestFirmwareImage(benchmark::State& state) {
    std::vector<std::uint8_t> image(57343);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    // One buffer is refilled on each iteration, so the timing covers Fill and not the allocation.
    auto transfer = std::make_unique<TransferBuffer>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(transfer->Fill(image));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_PackLargestFirmwareImage);

} // namespace
} // namespace tolvane
BENCHMARK_MAIN();
