#pragma once
// WAV files built byte by byte for the import tests: the container with its
// chunks (and their faults), and sample data encoded from values in -1 .. 1.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tolvane::testing {

using Bytes = std::vector<std::uint8_t>;

inline void Put(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(tag[i]));
}
inline void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline constexpr int kFormatPcm = 1;
inline constexpr int kFormatFloat = 3;
inline constexpr int kFormatExtensible = 0xFFFE;

struct WavShape {
    int bits = 16;
    int rate = 44100;
    int channels = 1;
    int format = kFormatPcm;
    Bytes data;                    // interleaved sample bytes
    Bytes beforeFmt;               // words between "WAVE" and "fmt "
    Bytes fmtTail;                 // what follows the 16 plain bytes of the format chunk
    int extraFmtBytes = 0;         // then this many filler bytes
    Bytes beforeData;              // bytes between the format chunk and "data"
    std::int64_t claimedData = -1; // data size field; -1 = the real size
    bool writeFmt = true;
    bool writeData = true;
};

inline Bytes MakeWav(const WavShape& s) {
    Bytes b;
    Put(b, "RIFF");
    Put32(b, 0); // the RIFF size is skipped by the reader
    Put(b, "WAVE");
    b.insert(b.end(), s.beforeFmt.begin(), s.beforeFmt.end());
    if (s.writeFmt) {
        Put(b, "fmt ");
        Put32(b, static_cast<std::uint32_t>(16 + s.fmtTail.size() + s.extraFmtBytes));
        Put16(b, static_cast<std::uint16_t>(s.format));
        Put16(b, static_cast<std::uint16_t>(s.channels));
        Put32(b, static_cast<std::uint32_t>(s.rate));
        Put32(b, static_cast<std::uint32_t>(s.rate * s.channels * s.bits / 8));
        Put16(b, static_cast<std::uint16_t>(s.channels * s.bits / 8));
        Put16(b, static_cast<std::uint16_t>(s.bits));
        b.insert(b.end(), s.fmtTail.begin(), s.fmtTail.end());
        b.insert(b.end(), s.extraFmtBytes, 0xEE);
    }
    b.insert(b.end(), s.beforeData.begin(), s.beforeData.end());
    if (s.writeData) {
        Put(b, "data");
        Put32(b, static_cast<std::uint32_t>(s.claimedData < 0 ? s.data.size() : s.claimedData));
        b.insert(b.end(), s.data.begin(), s.data.end());
    }
    return b;
}

// The 24 bytes an extensible format chunk (format 0xFFFE) adds: extension
// size 22, valid bits, channel mask, and the sub-format GUID
// xxxx0000-0000-0010-8000-00AA00389B71 with subFormat as xxxx.
inline Bytes ExtensibleTail(int validBits, int subFormat, std::uint8_t lastGuidByte = 0x71) {
    Bytes b;
    Put16(b, 22);
    Put16(b, static_cast<std::uint16_t>(validBits));
    Put32(b, 0);
    Put16(b, static_cast<std::uint16_t>(subFormat));
    for (std::uint8_t v : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B})
        b.push_back(v);
    b.push_back(lastGuidByte);
    return b;
}

// One value as the file's sample bytes: integers rounded to the nearest code
// the reader maps back close to x (8-bit unsigned: byte / 127 - 1), floats as
// IEEE values of 32 or 64 bits.
inline void PutSample(Bytes& b, double x, int bits, bool isFloat) {
    auto little = [&](std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    if (isFloat && bits == 32) {
        const float f = static_cast<float>(x);
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        little(u, 4);
    } else if (isFloat) {
        std::uint64_t u;
        std::memcpy(&u, &x, 8);
        little(u, 8);
    } else if (bits == 8) {
        b.push_back(static_cast<std::uint8_t>(std::clamp(std::lround((x + 1.0) * 127.0), 0L, 255L)));
    } else {
        const double scale = std::ldexp(1.0, bits - 1);
        const auto v = std::clamp(std::llround(x * scale), -static_cast<long long>(scale),
                                  static_cast<long long>(scale) - 1);
        little(static_cast<std::uint64_t>(v), bits / 8);
    }
}

// Interleaved sample bytes of equally long channels.
inline Bytes EncodeSamples(const std::vector<std::vector<double>>& channels, int bits, bool isFloat) {
    Bytes b;
    for (std::size_t f = 0; f < channels.front().size(); ++f)
        for (const auto& channel : channels)
            PutSample(b, channel[f], bits, isFloat);
    return b;
}

} // namespace tolvane::testing
