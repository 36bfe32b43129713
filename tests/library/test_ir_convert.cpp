// Turning decoded WAV files into the pedal's 1200 samples: every kind of file
// through DecodeWav and ConvertIr, the band-limited resampler's alias figure,
// the fade before the cut, the earlier editor's conversion kept exactly, and
// the loudness-matched level.

#include "library/IrConvert.h"
#include "library/WavFile.h"

#include "WavTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace tolvane {
namespace {

using namespace tolvane::testing;
using std::numbers::pi;

// A 1 kHz tone under a Gaussian envelope centred in a file of the given
// length: smooth at both ends and far below the lowest Nyquist frequency, so
// a good resampler reproduces it at 44100 Hz nearly exactly.
double Burst(double t, double seconds) {
    const double centre = seconds / 2;
    const double width = seconds / 8;
    const double u = (t - centre) / width;
    return 0.6 * std::sin(2 * pi * 1000.0 * (t - centre)) * std::exp(-u * u);
}

struct Kind {
    const char* what;
    int bits;
    bool isFloat;
    bool extensible;
    // The coding's rounding grown a little by the resampler's sums, or the
    // resampler's own error (it works in 32-bit float, about 2e-7 here).
    double tolerance;
};

std::string Describe(const Kind& kind, int rate, int channels, int outputs, IrChannel choice) {
    const char* names[] = {"left", "right", "mix"};
    return std::string(kind.what) + ", " + std::to_string(rate) + " Hz, " + std::to_string(channels) +
           " channel(s), " + std::to_string(outputs) + " samples at 44.1 kHz, " +
           names[static_cast<int>(choice)];
}

// Every sample coding, rate, channel count and a length on either side of the
// cut: what comes out is the file's signal at 44100 Hz in the chosen channel,
// taken unchanged from a 44100 Hz file, and zero after the file's end and
// after the 1200 samples kept.
TEST(IrConvert, EveryKindOfWavFile) {
    const Kind kinds[] = {
        {"8-bit", 8, false, false, 1.0 / 127},        {"16-bit", 16, false, false, 2.0 / 32768},
        {"24-bit", 24, false, false, 1e-6},           {"32-bit integer", 32, false, false, 1e-6},
        {"32-bit float", 32, true, false, 1e-6},      {"64-bit float", 64, true, false, 1e-6},
        {"24-bit extensible", 24, false, true, 1e-6}, {"32-bit float extensible", 32, true, true, 1e-6},
    };
    for (const Kind& kind : kinds)
        for (int rate : {44100, 48000, 96000})
            for (int channels : {1, 2})
                for (int outputs : {700, 3000}) {
                    const auto frames = static_cast<std::size_t>(std::lround(outputs * (rate / 44100.0)));
                    const double seconds = static_cast<double>(frames) / rate;
                    std::vector<std::vector<double>> signal(channels, std::vector<double>(frames));
                    for (std::size_t f = 0; f < frames; ++f) {
                        signal[0][f] = Burst(static_cast<double>(f) / rate, seconds);
                        if (channels == 2) signal[1][f] = -0.5 * signal[0][f];
                    }
                    WavShape shape;
                    shape.bits = kind.bits;
                    shape.rate = rate;
                    shape.channels = channels;
                    shape.format = kind.extensible ? kFormatExtensible
                                   : kind.isFloat  ? kFormatFloat
                                                   : kFormatPcm;
                    if (kind.extensible)
                        shape.fmtTail = ExtensibleTail(kind.bits, kind.isFloat ? kFormatFloat : kFormatPcm);
                    shape.data = EncodeSamples(signal, kind.bits, kind.isFloat);
                    const auto audio = DecodeWav(MakeWav(shape));
                    ASSERT_TRUE(audio) << kind.what;
                    const WavFacts facts = FactsOf(*audio);
                    EXPECT_EQ(facts.sampleRate, rate);
                    EXPECT_EQ(facts.channels, channels);
                    EXPECT_EQ(facts.frames, frames);

                    const std::size_t converted =
                        std::min<std::size_t>(ir::kSamples, frames * 44100 / static_cast<std::size_t>(rate));
                    for (IrChannel choice : {IrChannel::Left, IrChannel::Right, IrChannel::Mix}) {
                        const std::string what = Describe(kind, rate, channels, outputs, choice);
                        // Right is the left channel times -0.5; a mono file has only its one.
                        const double factor = channels == 1                ? 1.0
                                              : choice == IrChannel::Left  ? 1.0
                                              : choice == IrChannel::Right ? -0.5
                                                                           : 0.25;
                        IrConvertChoices choices;
                        choices.channel = choice;
                        choices.fadeOut = false;
                        const IrSampleBuffer out = ConvertIr(*audio, choices);
                        double worst = 0.0;
                        for (std::size_t j = 0; j < converted; ++j)
                            worst = std::max(worst, std::abs(out[j] - factor * Burst(j / 44100.0, seconds)));
                        EXPECT_LT(worst, kind.tolerance) << what;
                        if (rate == 44100) {
                            const auto& left = audio->channels[0];
                            const auto& right = audio->channels[channels - 1];
                            for (std::size_t j = 0; j < converted; ++j) {
                                const double expected = channels == 1               ? left[j]
                                                        : choice == IrChannel::Left ? left[j]
                                                        : choice == IrChannel::Right
                                                            ? right[j]
                                                            : 0.5 * (left[j] + right[j]);
                                ASSERT_EQ(out[j], expected)
                                    << what << ": 44.1 kHz passes unchanged, at " << j;
                            }
                        }
                        for (std::size_t j = converted; j < out.size(); ++j)
                            ASSERT_EQ(out[j], 0.0) << what << ": past the end, at " << j;
                    }
                }
}

// Level of one frequency in x (windowed with a Blackman-Harris window), as an
// amplitude: a full-scale sine at exactly f gives about its amplitude.
double Level(const std::vector<double>& x, std::size_t from, std::size_t n, double f, double rate) {
    const double a[] = {0.35875, 0.48829, 0.14128, 0.01168};
    std::complex<double> sum = 0.0;
    double windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double p = 2 * pi * static_cast<double>(i) / static_cast<double>(n - 1);
        const double w = a[0] - a[1] * std::cos(p) + a[2] * std::cos(2 * p) - a[3] * std::cos(3 * p);
        windowSum += w;
        sum += w * x[from + i] * std::polar(1.0, -2 * pi * f * static_cast<double>(i) / rate);
    }
    return 2.0 * std::abs(sum) / windowSum;
}

// A 96 kHz file holding a 30 kHz and a 1 kHz tone of equal amplitude: 30 kHz
// cannot exist at 44.1 kHz and must be removed, not folded back to
// 44.1 - 30 = 14.1 kHz. The figures are printed for the note.
TEST(IrConvert, ThirtyKilohertzDoesNotFoldIntoTheAudibleBand) {
    constexpr int kRate = 96000;
    constexpr std::size_t kFrames = kRate; // one second
    std::vector<std::vector<double>> tones(1, std::vector<double>(kFrames));
    for (std::size_t i = 0; i < kFrames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        tones[0][i] = 0.45 * std::sin(2 * pi * 30000.0 * t) + 0.45 * std::sin(2 * pi * 1000.0 * t);
    }
    WavShape shape;
    shape.bits = 32;
    shape.format = kFormatFloat;
    shape.rate = kRate;
    shape.data = EncodeSamples(tones, 32, true);
    const auto audio = DecodeWav(MakeWav(shape));
    ASSERT_TRUE(audio);

    // The whole second, so the measurement can use many samples away from the ends.
    const std::vector<double> bandLimited = ResampleBandLimited(audio->channels[0], kRate);
    const std::vector<double> linear = ResampleTo44100(audio->channels[0], kRate);
    constexpr std::size_t kFrom = 4000;
    constexpr std::size_t kLength = 32768;
    ASSERT_EQ(bandLimited.size(), 44100u);
    ASSERT_GE(linear.size(), kFrom + kLength);
    auto aliasDb = [&](const std::vector<double>& x) {
        const double tone = Level(x, kFrom, kLength, 1000.0, 44100.0);
        const double alias = Level(x, kFrom, kLength, 14100.0, 44100.0);
        EXPECT_NEAR(tone, 0.45, 0.01) << "the 1 kHz tone keeps its level";
        return 20.0 * std::log10(alias / tone);
    };
    const double bandLimitedDb = aliasDb(bandLimited);
    const double linearDb = aliasDb(linear);
    std::printf(
        "[ figure   ] 30 kHz alias at 14.1 kHz, relative to 1 kHz: band-limited %.1f dB, linear %.1f dB\n",
        bandLimitedDb, linearDb);
    RecordProperty("alias_db_band_limited", std::to_string(bandLimitedDb));
    RecordProperty("alias_db_linear", std::to_string(linearDb));
    EXPECT_LT(bandLimitedDb, -80.0);
    EXPECT_GT(linearDb, -40.0) << "the measurement sees the alias that linear interpolation makes";

    // What ConvertIr keeps is the start of that same conversion.
    IrConvertChoices choices;
    choices.fadeOut = false;
    const IrSampleBuffer kept = ConvertIr(*audio, choices);
    for (int j = 0; j < ir::kSamples; ++j)
        ASSERT_EQ(kept[j], bandLimited[j]) << j;
}

// A long file costs no more than the samples kept: the input stops a filter
// length past them, and the result is exactly that of the whole file, at every
// rate from the lowest to the highest (a shorter reach changes the last
// samples). A decoding bounded by kWavFramesForIr is enough, and still tells
// the file's length.
TEST(IrConvert, ReadsOnlyTheInputTheKeptSamplesNeed) {
    for (int rate : {8000, 22050, 48000, 96000, 192000, 384000}) {
        const std::size_t frames = 3 * BandLimitedInputFrames(ir::kSamples, rate);
        WavAudio audio;
        audio.sampleRate = rate;
        audio.channels.assign(1, std::vector<double>(frames));
        for (std::size_t i = 0; i < frames; ++i)
            audio.channels[0][i] = 0.5 * std::sin(0.3 * static_cast<double>(i)) * std::exp(-1e-4 * i);
        const std::vector<double> whole = ResampleBandLimited(audio.channels[0], rate);
        IrConvertChoices choices;
        choices.fadeOut = false;
        const IrSampleBuffer kept = ConvertIr(audio, choices);
        for (int j = 0; j < ir::kSamples; ++j)
            ASSERT_EQ(kept[j], whole[j]) << rate << " Hz, sample " << j;
    }

    constexpr int kRate = 384000;
    constexpr std::size_t kFrames = kWavFramesForIr + 5000;
    std::vector<std::vector<double>> noise(1, std::vector<double>(kFrames));
    for (std::size_t i = 0; i < kFrames; ++i)
        noise[0][i] = 0.4 * std::sin(0.001 * static_cast<double>(i * i % 100003));
    WavShape shape;
    shape.rate = kRate;
    shape.data = EncodeSamples(noise, 16, false);
    const Bytes file = MakeWav(shape);
    const auto full = DecodeWav(file);
    const auto bounded = DecodeWav(file, kWavFramesForIr);
    ASSERT_TRUE(full && bounded);
    EXPECT_EQ(bounded->channels[0].size(), kWavFramesForIr);
    EXPECT_EQ(FactsOf(*bounded).frames, kFrames);
    EXPECT_DOUBLE_EQ(FactsOf(*bounded).Seconds(), static_cast<double>(kFrames) / kRate);
    EXPECT_EQ(ConvertIr(*bounded, {}), ConvertIr(*full, {}));
}

// The fade-out: a raised cosine over the last fadeMs of the 1200 samples,
// only for files that go on past them, ending at exactly zero.
TEST(IrConvert, FadesOutBeforeTheCutOnlyWhenTheFileGoesOn) {
    struct Case {
        const char* what;
        int rate;
        std::size_t frames;
        bool fadeOut;
        double fadeMs;
        int expectedLength; // 0: no fade
        // The band-limited conversion rings a little after the file's start
        // and before its end (steps from and to silence); 44.1 kHz is exact.
        double tolerance;
    };
    const Case cases[] = {
        {"longer file, 5 ms", 44100, 2000, true, 5.0, 221, 0.0},
        {"one sample longer than kept", 44100, 1201, true, 5.0, 221, 0.0},
        {"exactly the samples kept", 44100, 1200, true, 5.0, 0, 0.0},
        {"fade switched off", 44100, 2000, false, 5.0, 0, 0.0},
        {"10 ms", 44100, 2000, true, 10.0, 441, 0.0},
        {"96 kHz file, longer", 96000, 5000, true, 5.0, 221, 2e-3},
        {"96 kHz file giving exactly 1200 samples, ending there", 96000, 2614, true, 5.0, 0, 0.1},
    };
    for (const Case& c : cases) {
        WavAudio audio;
        audio.sampleRate = c.rate;
        audio.channels.assign(1, std::vector<double>(c.frames, 0.5));
        IrConvertChoices choices;
        choices.fadeOut = c.fadeOut;
        choices.fadeMs = c.fadeMs;
        const IrSampleBuffer out = ConvertIr(audio, choices);
        const double tolerance = c.tolerance;
        const int unfaded = ir::kSamples - 1 - c.expectedLength;
        EXPECT_NEAR(out[unfaded], 0.5, tolerance) << c.what;
        if (c.expectedLength == 0) continue;
        if (tolerance == 0.0) {
            EXPECT_LT(out[unfaded + 1], 0.5) << c.what << ": the fade starts here";
        }
        EXPECT_NEAR(out[ir::kSamples - c.expectedLength / 2 - 1], 0.25, 0.01) << c.what << ": half way";
        EXPECT_EQ(out[ir::kSamples - 1], 0.0) << c.what;
        for (int j = unfaded + 1; j < ir::kSamples; ++j)
            ASSERT_LE(out[j], out[j - 1] + tolerance) << c.what << ": falls steadily, at " << j;
    }
}

// The design's conversion is what ParseWavBytes has always given: first
// channel, linear interpolation, no fade, the whole 4096-sample buffer,
// whatever else the choices say and however much of the file was decoded.
TEST(IrConvert, DesignConversionIsTheEarlierEditors) {
    struct File {
        const char* what;
        int bits;
        int rate;
        int channels;
        std::size_t frames;
    };
    const File files[] = {
        {"24-bit 48 kHz mono, a factory cabinet's size", 24, 48000, 1, 5597},
        {"16-bit 96 kHz stereo, longer than the buffer", 16, 96000, 2, 12000},
        {"8-bit 22.05 kHz, short", 8, 22050, 1, 500},
        {"16-bit 44.1 kHz stereo", 16, 44100, 2, 2000},
        {"16-bit 384 kHz, longer than a bounded decoding", 16, 384000, 1, kWavFramesForIr + 100},
    };
    for (const File& f : files) {
        std::vector<std::vector<double>> signal(f.channels, std::vector<double>(f.frames));
        for (int c = 0; c < f.channels; ++c)
            for (std::size_t i = 0; i < f.frames; ++i)
                signal[c][i] =
                    (c == 0 ? 0.7 : -0.3) * std::sin(0.05 * i) * std::exp(-static_cast<double>(i) / 3000);
        WavShape shape;
        shape.bits = f.bits;
        shape.rate = f.rate;
        shape.channels = f.channels;
        shape.data = EncodeSamples(signal, f.bits, false);
        const Bytes file = MakeWav(shape);
        IrSampleBuffer earlier;
        earlier.fill(9.0);
        ASSERT_TRUE(ParseWavBytes(file, earlier)) << f.what;
        IrConvertChoices choices;
        choices.channel = IrChannel::Right;
        choices.designConversion = true;
        EXPECT_EQ(ConvertIr(*DecodeWav(file), choices), earlier) << f.what;
    }
}

// The level that makes the new samples, played at it, carry the energy of the
// record they replace as the pedal plays it (its samples times its gain).
TEST(IrConvert, LoudnessMatchedGain) {
    // The old record's samples are whole 16-bit steps, so the record holds them exactly.
    IrSampleBuffer old{};
    for (int i = 0; i < ir::kSamples; ++i)
        old[i] = std::round(8000.0 * std::exp(-i / 150.0) * std::cos(0.2 * i)) / 32768.0;
    struct Case {
        const char* what;
        double scale;   // new samples = old samples x scale
        double oldGain; // a 16-bit step, so the gain word holds it exactly
        bool silentOld;
        double expected;
    };
    IrSampleBuffer quietNew = old;
    for (double& x : quietNew)
        x *= 0.25;
    const Case cases[] = {
        {"new file twice as loud", 2.0, 0.5, false, 0.25},
        {"new file half as loud", 0.5, 0.375, false, 0.75},
        {"the match would need more than 1.0: held at 1.0", 0.25, 0.5, false, 1.0},
        {"silent old record: the energy gain", 0.25, 0.5, true, ir::ComputeGain(quietNew)},
        {"silent new samples: the energy gain, 1.0", 0.0, 0.5, false, 1.0},
    };
    for (const Case& c : cases) {
        IrSampleBuffer replaced{};
        if (!c.silentOld) replaced = old;
        const ir::RecordBytes record = ir::BuildRecord(replaced, c.oldGain, "old");
        IrSampleBuffer fresh{};
        for (int i = 0; i < ir::kSamples; ++i)
            fresh[i] = old[i] * c.scale;
        EXPECT_NEAR(LoudnessMatchedGain(fresh, record), c.expected, 1e-12) << c.what;
    }
}

} // namespace
} // namespace tolvane
