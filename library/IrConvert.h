#pragma once
// Turning a decoded WAV file into the 1200 samples at 44100 Hz the pedal
// plays: which channel, how it is resampled, the fade before the cut, and the
// level it will be played at.

#include "device/IrUploadRecord.h"
#include "library/WavFile.h"

#include <cstddef>
#include <optional>

namespace tolvane {

enum class IrChannel { Left, Right, Mix };

// How a WAV file becomes an impulse response. The defaults are what a user
// gets without touching the preview's choices.
struct IrConvertChoices {
    // Mono files have only their one channel, whatever is chosen here.
    IrChannel channel = IrChannel::Left;
    // A fade to silence over the last fadeMs before the 1200-sample cut,
    // so that a longer response does not end on a click.
    bool fadeOut = true;
    double fadeMs = 5.0;
    // The earlier editor's conversion: first channel, linear interpolation,
    // no fade. For results that must match what it sent, byte for byte.
    bool designConversion = false;
};

// What the preview says of a file.
struct WavFacts {
    int sampleRate = 0;
    int channels = 0;
    std::size_t frames = 0;
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

WavFacts FactsOf(const WavAudio& audio);

// The samples the pedal will play, at 44100 Hz: the first ir::kSamples
// entries of the buffer, the rest zero.
IrSampleBuffer ConvertIr(const WavAudio& audio, const IrConvertChoices& choices);

// The gain that makes the converted samples as loud, as the pedal plays them
// (samples times gain), as the record they replace; never above 1.0, and the
// design's energy gain (ir::ComputeGain) when the old record is silent.
double LoudnessMatchedGain(const IrSampleBuffer& samples, const ir::RecordBytes& replaced);

} // namespace tolvane
