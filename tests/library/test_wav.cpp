// WAV import: the container rules, the sample conversions and the resampling
// to 44100 Hz, on files built byte by byte here.

#include "library/WavFile.h"

#include "WavTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tolvane {
namespace {

using namespace tolvane::testing;

// The cast to uint16_t keeps the two's complement bit pattern, so negative values are stored as
// 16-bit signed samples: -10000 becomes 55536.
Bytes Samples16(const std::vector<int>& values) {
    Bytes b;
    for (int v : values)
        Put16(b, static_cast<std::uint16_t>(v));
    return b;
}

// Writes the low three bytes of each value, least significant first; the top byte is dropped, so a
// value must fit in 24 bits.
Bytes Samples24(const std::vector<std::uint32_t>& values) {
    Bytes b;
    for (auto v : values)
        for (int i = 0; i < 3; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return b;
}

// Fills with a marker value so a test can tell which samples a parse wrote and which it left
// alone.
IrSampleBuffer Filled(double v) {
    IrSampleBuffer buffer;
    buffer.fill(v);
    return buffer;
}

TEST(WavImport, SixteenBitFileFillsTheBufferAndClearsTheRest) {
    WavShape s;
    std::vector<int> values(2000);
    // The values rise in steps of 100 from -10000 to 9900, then start again every 200 samples.
    for (int i = 0; i < 2000; ++i)
        values[i] = (i % 200) * 100 - 10000;
    s.data = Samples16(values);
    IrSampleBuffer buffer = Filled(0.25);
    ASSERT_TRUE(ParseWavBytes(MakeWav(s), buffer));
    // Samples 1199 and 1200 both arrive unchanged, so this parse does not stop at the 1200 samples
    // the pedal keeps.
    for (int i : {0, 1199, 1200, 1999})
        EXPECT_DOUBLE_EQ(buffer[i], values[i] / 32768.0) << i;
    // Past the file's 2000 samples the buffer is cleared to zero rather than keeping the marker.
    EXPECT_EQ(buffer[2000], 0.0);
    EXPECT_EQ(buffer[4095], 0.0);
}

TEST(WavImport, TwentyFourBit48kHzResamplesTo5142Samples) {
    WavShape s;
    s.bits = 24;
    s.rate = 48000;
    std::vector<std::uint32_t> ramp(5597);
    for (std::uint32_t i = 0; i < ramp.size(); ++i)
        ramp[i] = i * 1000;
    s.data = Samples24(ramp);
    const auto audio = DecodeWav(MakeWav(s));
    ASSERT_TRUE(audio);
    const auto out = ResampleTo44100(audio->channels[0], audio->sampleRate);
    // 5597 frames at 48 kHz take up 5597 × 44100 / 48000 = 5142.2 output samples, and the count
    // rounds down to 5142.
    ASSERT_EQ(out.size(), 5142u);
    // A ramp interpolates exactly: sample j lies at t = j * 48000 / 44100.
    for (std::size_t j : {0u, 1u, 777u, 5141u})
        EXPECT_NEAR(out[j], j * (48000.0 / 44100.0) * 1000.0 / 8388607.49999, 1e-9) << j;
}

TEST(WavImport, UpsamplingHoldsTheLastInputSample) {
    WavShape s;
    s.rate = 22050;
    s.data = Samples16({0, 8192, 16384, 24576});
    IrSampleBuffer buffer = Filled(9.0);
    ASSERT_TRUE(ParseWavBytes(MakeWav(s), buffer));
    // At 22050 Hz each input spans two outputs. Output 6 falls on input 3 (24576 / 32768 = 0.75).
    // Output 7 lies past the last input and holds 0.75. Output 8 is beyond the four-sample file,
    // so it is cleared to 0.
    const double expected[] = {0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.75, 0.0};
    for (int j = 0; j < 9; ++j)
        EXPECT_DOUBLE_EQ(buffer[j], expected[j]) << j;
}

struct ConversionCase {
    const char* what;
    int bits;
    int format;
    Bytes sample;
    double expected;
    // Used only when format is extensible, where it becomes the sub-format written into fmtTail.
    int subFormat = 0; // with format 0xFFFE
};

TEST(WavImport, ConvertsEachBitDepth) {
    float half = -0.5f;
    Bytes floatBytes(4);
    std::memcpy(floatBytes.data(), &half, 4);
    Bytes doubleBytes;
    PutSample(doubleBytes, -0.123456789012345, 64, true);
    // 0x3F000000 is 0.5 as a float and 1056964608 as an integer.
    const Bytes ambiguous32 = {0x00, 0x00, 0x00, 0x3F};
    // 8-bit samples are unsigned: 127 is subtracted and the result divided by 127. 16-bit samples
    // are divided by 32768. 24-bit and 32-bit samples are divided by just under half their range,
    // and a set top bit makes the result negative by subtracting 2.
    const ConversionCase cases[] = {
        {"8-bit 127 is silence", 8, 1, {127}, 0.0},
        {"8-bit 0 is -1.0", 8, 1, {0}, -1.0},
        {"8-bit 255 is above full scale", 8, 1, {255}, 255 / 127.0 - 1.0},
        {"16-bit most negative", 16, 1, {0x00, 0x80}, -1.0},
        {"16-bit most positive", 16, 1, {0xFF, 0x7F}, 32767 / 32768.0},
        {"24-bit most positive", 24, 1, {0xFF, 0xFF, 0x7F}, 8388607 / 8388607.49999},
        {"24-bit top bit folds to negative", 24, 1, {0x00, 0x00, 0x80}, 8388608 / 8388607.49999 - 2.0},
        {"24-bit all ones is just below zero", 24, 1, {0xFF, 0xFF, 0xFF}, 16777215 / 8388607.49999 - 2.0},
        {"32-bit integer most negative", 32, 1, {0x00, 0x00, 0x00, 0x80}, -2147483648.0 / 2147483647.49999},
        {"32-bit float", 32, 3, floatBytes, -0.5},
        {"32 bits of an unknown format are read as float, as always", 32, 2, ambiguous32, 0.5},
        {"64-bit float", 64, 3, doubleBytes, -0.123456789012345},
        {"extensible 8-bit is unsigned", 8, kFormatExtensible, {0}, -1.0, kFormatPcm},
        {"extensible 24-bit", 24, kFormatExtensible, {0xFF, 0xFF, 0x7F}, 8388607 / 8388607.49999, kFormatPcm},
        {"extensible 32-bit PCM is integer", 32, kFormatExtensible, ambiguous32,
         1056964608 / 2147483647.49999, kFormatPcm},
        {"extensible 32-bit float", 32, kFormatExtensible, ambiguous32, 0.5, kFormatFloat},
        {"extensible 64-bit float", 64, kFormatExtensible, doubleBytes, -0.123456789012345, kFormatFloat},
    };
    for (const auto& c : cases) {
        WavShape s;
        s.bits = c.bits;
        s.format = c.format;
        s.data = c.sample;
        // An extensible file carries its real sample coding in the extension, so the same bytes
        // decode as integer or float depending on the sub-format.
        if (c.format == kFormatExtensible) s.fmtTail = ExtensibleTail(c.bits, c.subFormat);
        const auto audio = DecodeWav(MakeWav(s));
        ASSERT_TRUE(audio) << c.what;
        // The data holds exactly one sample, so exactly one frame must come back.
        ASSERT_EQ(audio->channels[0].size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(audio->channels[0][0], c.expected) << c.what;
    }
}

TEST(WavImport, KeepsOnlyTheFirstChannel) {
    WavShape s;
    s.channels = 2;
    // Frames are interleaved: the left channel holds 1000 and 2000, the right channel -1000 and
    // -2000.
    s.data = Samples16({1000, -1000, 2000, -2000});
    IrSampleBuffer buffer{};
    ASSERT_TRUE(ParseWavBytes(MakeWav(s), buffer));
    EXPECT_DOUBLE_EQ(buffer[0], 1000 / 32768.0);
    EXPECT_DOUBLE_EQ(buffer[1], 2000 / 32768.0);
    // The file has only two frames, so the third sample is cleared.
    EXPECT_EQ(buffer[2], 0.0);
}

struct ContainerCase {
    const char* what;
    WavShape shape;
    bool accepted;
};

// Each case starts from a plain mono 16-bit file holding one sample of 4096 and changes one thing,
// so any rejection traces to that change.
std::vector<ContainerCase> ContainerCases() {
    const Bytes oneSample = Samples16({4096});
    std::vector<ContainerCase> cases;
    auto add = [&](const char* what, bool accepted, auto change) {
        WavShape s;
        s.data = oneSample;
        change(s);
        cases.push_back({what, s, accepted});
    };
    add("plain file", true, [](WavShape&) {});
    // The 8-byte JUNK body keeps the fmt chunk on a 4-byte boundary.
    add("JUNK chunk, then fmt on a 4-byte boundary", true, [](WavShape& s) {
        Put(s.beforeFmt, "JUNK");
        Put32(s.beforeFmt, 8);
        s.beforeFmt.insert(s.beforeFmt.end(), 8, 0);
    });
    // A LIST chunk in the same place is refused, even though a JUNK chunk is accepted.
    add("LIST chunk before fmt", false, [](WavShape& s) {
        Put(s.beforeFmt, "LIST");
        Put32(s.beforeFmt, 4);
        Put(s.beforeFmt, "INFO");
    });
    add("JUNK but no fmt before the end", false, [](WavShape& s) {
        Put(s.beforeFmt, "JUNK");
        Put32(s.beforeFmt, 0);
        s.writeFmt = false;
        s.writeData = false;
    });
    add("format chunk with extra bytes", true, [](WavShape& s) { s.extraFmtBytes = 4; });
    add("fact chunk before data is scanned over", true, [](WavShape& s) {
        Put(s.beforeData, "fact");
        Put32(s.beforeData, 4);
        Put32(s.beforeData, 1);
    });
    add("no data chunk", false, [](WavShape& s) { s.writeData = false; });
    // The data chunk claims 2000 bytes but holds only the 2 bytes of one sample.
    add("data size beyond the end of the file", false, [](WavShape& s) { s.claimedData = 2000; });
    add("12 bits per sample", false, [](WavShape& s) { s.bits = 12; });
    add("no channels", false, [](WavShape& s) { s.channels = 0; });
    add("zero sample rate", false, [](WavShape& s) { s.rate = 0; });
    add("sample rate 1", false, [](WavShape& s) { s.rate = 1; });
    // The accepted rates run from 8000 to 384000 Hz inclusive: 7999 and 384001 are refused, 8000
    // is accepted.
    add("sample rate 7999", false, [](WavShape& s) { s.rate = 7999; });
    add("sample rate 8000", true, [](WavShape& s) { s.rate = 8000; });
    add("sample rate 384001", false, [](WavShape& s) { s.rate = 384001; });
    add("64-bit float", true, [](WavShape& s) {
        s.bits = 64;
        s.format = kFormatFloat;
        s.data.clear();
        PutSample(s.data, 0.125, 64, true);
    });
    add("64-bit integer", false, [](WavShape& s) {
        s.bits = 64;
        s.data.clear();
        // These are the same eight bytes as the accepted float case, but the format stays integer
        // PCM, and that is refused.
        PutSample(s.data, 0.125, 64, true);
    });
    add("extensible PCM", true, [](WavShape& s) {
        s.format = kFormatExtensible;
        s.fmtTail = ExtensibleTail(16, kFormatPcm);
    });
    add("extensible with extra bytes after the GUID", true, [](WavShape& s) {
        s.format = kFormatExtensible;
        s.fmtTail = ExtensibleTail(16, kFormatPcm);
        s.extraFmtBytes = 4;
    });
    add("extensible, sub-format neither PCM nor float", false, [](WavShape& s) {
        s.format = kFormatExtensible;
        s.fmtTail = ExtensibleTail(16, 2);
    });
    add("extensible, float sub-format in 16 bits", false, [](WavShape& s) {
        s.format = kFormatExtensible;
        s.fmtTail = ExtensibleTail(16, kFormatFloat);
    });
    add("extensible, GUID of another kind", false, [](WavShape& s) {
        s.format = kFormatExtensible;
        // Only a byte of the GUID differs from the expected one, and that alone is enough to
        // refuse the file.
        s.fmtTail = ExtensibleTail(16, kFormatPcm, 0x72);
    });
    add("extensible format chunk without the extension", false, [](WavShape& s) {
        s.format = kFormatExtensible;
        // Two zero bytes declare an extension of length zero, which leaves no room for the
        // sub-format.
        s.fmtTail = {0, 0};
    });
    return cases;
}

TEST(WavImport, ContainerRules) {
    for (const auto& c : ContainerCases()) {
        const Bytes file = MakeWav(c.shape);
        IrSampleBuffer buffer = Filled(0.5);
        EXPECT_EQ(ParseWavBytes(file, buffer), c.accepted) << c.what;
        if (c.accepted)
            EXPECT_DOUBLE_EQ(buffer[0], 4096 / 32768.0) << c.what;
        else
            EXPECT_EQ(buffer, Filled(0.5)) << c.what << ": a rejected file must leave the buffer alone";
    }
}

// Every prefix of the file, from empty up to one byte short of whole, must be refused; cuts inside
// the data are refused too, because the data chunk then claims more than is left.
TEST(WavImport, EveryCutOfAFileIsRejectedWithoutReadingPastIt) {
    WavShape junk;
    Put(junk.beforeFmt, "JUNK");
    Put32(junk.beforeFmt, 4);
    junk.beforeFmt.insert(junk.beforeFmt.end(), 4, 0);
    junk.data = Samples16({1, 2, 3});
    WavShape extensible;
    extensible.format = kFormatExtensible;
    extensible.bits = 64;
    extensible.fmtTail = ExtensibleTail(64, kFormatFloat);
    // One channel of two frames, in 64-bit float.
    extensible.data = EncodeSamples({{0.5, -0.5}}, 64, true);
    for (const WavShape& s : {junk, extensible}) {
        const Bytes whole = MakeWav(s);
        for (std::size_t n = 0; n < whole.size(); ++n) {
            // An exactly sized copy, so that a read past the end is a heap overrun.
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_FALSE(DecodeWav(cut)) << "cut at " << n;
        }
        EXPECT_TRUE(DecodeWav(whole));
    }
}

// The resampler bounds its own work: a low rate asks for many output samples
// per input sample, but no more than the caller keeps are made.
TEST(WavImport, ResamplingMakesNoMoreThanAskedFor) {
    const std::vector<double> input(100000, 0.25);
    // At 1 Hz each input sample would make 44100 outputs, but the limit of 4096 stops the work
    // there.
    const auto out = ResampleTo44100(input, 1, 4096);
    EXPECT_EQ(out.size(), 4096u);
    // The input is constant, so even the last output, far along the first input's span, is 0.25.
    EXPECT_DOUBLE_EQ(out[4095], 0.25);
    EXPECT_EQ(ResampleTo44100(input, 44100, 10).size(), 10u);
    // Unbounded: floor(frames / ratio).
    EXPECT_EQ(ResampleTo44100(input, 48000).size(),
              static_cast<std::size_t>(std::floor(100000 / (48000 / 44100.0))));
}

// A long file at the highest rate fills the buffer as the whole file would.
TEST(WavImport, ALongFileFillsTheBufferFromItsStart) {
    WavShape s;
    s.rate = 384000;
    std::vector<int> ramp(60000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int>(i % 30000);
    s.data = Samples16(ramp);
    IrSampleBuffer buffer{};
    ASSERT_TRUE(ParseWavBytes(MakeWav(s), buffer));
    // Finds where output 4095 lies in the input by adding the step 4095 times. That lands near
    // input 35657, after the ramp has wrapped at 30000, so the expected value is about 5657 plus
    // the fraction.
    const double e = 384000.0 / 44100.0;
    double t = 0.0;
    for (std::size_t j = 0; j < 4095; ++j)
        t += e;
    const double i = std::floor(t);
    // Neighbouring ramp values there differ by exactly 1, so linear interpolation adds just the
    // fraction of the position.
    const double expected = (std::fmod(i, 30000.0) + (t - i)) / 32768.0;
    EXPECT_NEAR(buffer[4095], expected, 1e-9);
}

TEST(WavImport, ReadsFromDiskAndRefusesAMissingFile) {
    WavShape s;
    s.data = Samples16({16384});
    // The process id in the name keeps runs that happen at the same time from writing each other's
    // file.
    const auto path =
        std::filesystem::temp_directory_path() / ("tolvane_wav_" + std::to_string(::getpid()) + ".wav");
    {
        const Bytes b = MakeWav(s);
        // The stream is closed at the end of the block, so the bytes are on disk before ParseWav
        // reads them.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    IrSampleBuffer buffer = Filled(0.1);
    EXPECT_TRUE(ParseWav(path, buffer));
    // 16384 / 32768 = 0.5.
    EXPECT_DOUBLE_EQ(buffer[0], 0.5);
    std::filesystem::remove(path);
    // With the file gone, the parse fails and the buffer keeps the value from the earlier read.
    EXPECT_FALSE(ParseWav(path, buffer));
    EXPECT_DOUBLE_EQ(buffer[0], 0.5);
}

} // namespace
} // namespace tolvane
