#pragma once
// WAV files for the IR preview's tests: 16-bit PCM of any number of channels.

#include "link/test_transfer_wavfixture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tolvane::testing {

// channels[c][f] is frame f of channel c; all channels have the same length.
inline xfertest::Bytes Wav16Channels(const std::vector<std::vector<int>>& channels, int rate) {
    const auto n = static_cast<std::uint32_t>(channels.size());
    const auto frames = static_cast<std::uint32_t>(channels.front().size());
    xfertest::Bytes b;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t data = 2 * n * frames;
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(n);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2 * n);
    u16(2 * n);
    u16(16);
    tag("data");
    u32(data);
    for (std::uint32_t f = 0; f < frames; ++f)
        for (const auto& channel : channels)
            u16(static_cast<std::uint16_t>(channel[f]));
    return b;
}

// A stereo file whose right channel is the left one upside down, so that
// which channel an IR came from shows in the sign of its samples.
inline std::string WriteMirroredStereoWav(const std::filesystem::path& path, int frames, int rate = 44100) {
    std::vector<int> left = xfertest::DecayingIr(frames), right(left.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        right[i] = -left[i];
    xfertest::WriteFile(path, Wav16Channels({left, right}, rate));
    return path.string();
}

} // namespace tolvane::testing
