#pragma once
// WAV files for the IR preview's tests: 16-bit PCM of any number of channels.

#include "link/test_transfer_wavfixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tolvane::testing {

// A stereo file whose right channel is the left one upside down, so that
// which channel an IR came from shows in the sign of its samples.
inline std::string WriteMirroredStereoWav(const std::filesystem::path& path, int frames, int rate = 44100) {
    std::vector<int> left = xfertest::DecayingIr(frames), right(left.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        right[i] = -left[i];
    xfertest::WriteFile(path, xfertest::Wav16Channels({left, right}, rate));
    return path.string();
}

} // namespace tolvane::testing
