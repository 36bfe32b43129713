#include "library/IrConvert.h"

#include <algorithm>
#include <cmath>

namespace tolvane {
namespace {

std::vector<double> ChosenChannel(const WavAudio& audio, IrChannel channel) {
    if (audio.channels.empty()) return {};
    if (audio.channels.size() == 1 || channel == IrChannel::Left) return audio.channels.front();
    if (channel == IrChannel::Right) return audio.channels[1];
    const std::vector<double>& left = audio.channels[0];
    const std::vector<double>& right = audio.channels[1];
    std::vector<double> mix(left.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        mix[i] = 0.5 * (left[i] + right[i]);
    return mix;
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
    facts.frames = audio.channels.empty() ? 0 : audio.channels.front().size();
    return facts;
}

IrSampleBuffer ConvertIr(const WavAudio& audio, const IrConvertChoices& choices) {
    IrSampleBuffer buffer{};
    const std::vector<double> source =
        ChosenChannel(audio, choices.designConversion ? IrChannel::Left : choices.channel);
    const std::vector<double> resampled = ResampleTo44100(source, audio.sampleRate, buffer.size());
    std::copy_n(resampled.begin(), std::min(resampled.size(), buffer.size()), buffer.begin());
    if (choices.designConversion) return buffer;
    // Only what the pedal plays is kept; a fade ends it without a click
    // when the response goes on past the cut.
    std::fill(buffer.begin() + ir::kSamples, buffer.end(), 0.0);
    if (choices.fadeOut && resampled.size() > static_cast<std::size_t>(ir::kSamples)) {
        const int length = std::clamp(static_cast<int>(std::lround(choices.fadeMs * ir::kTargetRate / 1000.0)), 0,
                                      ir::kSamples);
        for (int i = 0; i < length; ++i) {
            // A raised-cosine from 1 down to (nearly) 0 over the last samples.
            const double x = static_cast<double>(i + 1) / length;
            buffer[ir::kSamples - length + i] *= 0.5 * (1.0 + std::cos(M_PI * x));
        }
    }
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
