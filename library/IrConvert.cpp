#include "library/IrConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tolvane {
namespace {

// The chosen channel's first frames samples (Left for a mono file).
std::vector<double> ChosenChannel(const WavAudio& audio, IrChannel channel, std::size_t frames) {
    const bool stereo = audio.channels.size() > 1;
    const std::vector<double>& left = audio.channels[0];
    const std::vector<double>& right = stereo ? audio.channels[1] : left;
    frames = std::min({frames, left.size(), right.size()});
    std::vector<double> out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        switch (stereo ? channel : IrChannel::Left) {
        case IrChannel::Left:
            out[i] = left[i];
            break;
        case IrChannel::Right:
            out[i] = right[i];
            break;
        case IrChannel::Mix:
            out[i] = 0.5 * (left[i] + right[i]);
            break;
        }
    }
    return out;
}

// Whether the file, at 44100 Hz, goes on past the samples the pedal keeps:
// floor(frames * 44100 / rate) > 1200.
bool LongerThanKept(std::size_t frames, int sampleRate) {
    return static_cast<std::uint64_t>(frames) * ir::kTargetRate >=
           static_cast<std::uint64_t>(ir::kSamples + 1) * static_cast<std::uint64_t>(sampleRate);
}

// A raised cosine from 1 down to 0 over the last samples kept, so that a
// response cut short does not end on a click.
void FadeBeforeCut(IrSampleBuffer& buffer, double fadeMs) {
    const int length =
        std::clamp(static_cast<int>(std::lround(fadeMs * ir::kTargetRate / 1000.0)), 0, ir::kSamples);
    for (int i = 0; i < length; ++i) {
        const double x = static_cast<double>(i + 1) / length;
        buffer[ir::kSamples - length + i] *= 0.5 * (1.0 + std::cos(std::numbers::pi * x));
    }
}

double Energy(const IrSampleBuffer& samples, double gain) {
    double energy = 0.0;
    for (int i = 0; i < ir::kSamples; ++i)
        energy += samples[i] * samples[i];
    return energy * gain * gain;
}

} // namespace

WavFacts FactsOf(const WavAudio& audio) {
    WavFacts facts;
    facts.sampleRate = audio.sampleRate;
    facts.channels = static_cast<int>(audio.channels.size());
    facts.frames = FileFrames(audio);
    return facts;
}

IrSampleBuffer ConvertIr(const WavAudio& audio, const IrConvertChoices& choices) {
    if (choices.designConversion) return DesignIrSamples(audio);
    IrSampleBuffer buffer{};
    if (audio.channels.empty() || audio.sampleRate <= 0) return buffer;
    // Only the input the kept samples need is taken from the file; the
    // resampler reads no further either.
    const std::vector<double> source =
        ChosenChannel(audio, choices.channel, BandLimitedInputFrames(ir::kSamples, audio.sampleRate));
    const std::vector<double> resampled = ResampleBandLimited(source, audio.sampleRate, ir::kSamples);
    std::copy_n(resampled.begin(), std::min<std::size_t>(resampled.size(), ir::kSamples), buffer.begin());
    if (choices.fadeOut && LongerThanKept(FileFrames(audio), audio.sampleRate))
        FadeBeforeCut(buffer, choices.fadeMs);
    return buffer;
}

double LoudnessMatchedGain(const IrSampleBuffer& samples, const ir::RecordBytes& replaced) {
    IrSampleBuffer old{};
    double oldGain = 1.0;
    ir::ReadRecordSamples(replaced, old, oldGain);
    const double target = Energy(old, oldGain);
    const double own = Energy(samples, 1.0);
    if (!(target > 0.0) || !(own > 0.0)) return ir::ComputeGain(samples);
    return std::min(1.0, std::sqrt(target / own));
}

} // namespace tolvane
