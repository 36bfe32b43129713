#pragma once
// Small WAV files written for the upload and display tests.

#include "test_transfer_rig.h"

#include <cstdint>
#include <vector>

namespace tolvane::xfertest {

// A PCM WAV file of 16-bit samples: channels[c][f] is frame f of channel c,
// and all channels have the same length.
inline Bytes Wav16Channels(const std::vector<std::vector<int>>& channels, int rate) {
    const auto n = static_cast<std::uint32_t>(channels.size());
    const auto frames = static_cast<std::uint32_t>(channels.front().size());
    Bytes b;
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

// A mono PCM WAV file of 16-bit samples at the given rate.
inline Bytes Wav16(const std::vector<int>& samples, int rate = 44100) {
    return Wav16Channels({samples}, rate);
}

// A decaying, sign-alternating test impulse response of n frames.
inline std::vector<int> DecayingIr(int n, int scale = 20000) {
    std::vector<int> s(n);
    for (int i = 0; i < n; ++i)
        s[i] = (i % 2 ? -1 : 1) * (scale / (1 + i / 8)) + (i % 5);
    return s;
}

} // namespace tolvane::xfertest
