#pragma once
// An impulse-response record written out as a WAV file, so that a cabinet
// kept on the pedal can be kept or shared: 44100 Hz, mono, 16-bit PCM, the
// record's 1200 sample words as they are stored (its gain is the pedal's
// playback level, not part of the samples).

#include "device/IrUploadRecord.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tolvane {

// The whole WAV file: RIFF header, "fmt " chunk, "data" chunk.
std::vector<std::uint8_t> RecordToWav(const ir::RecordBytes& record);

// Creates or replaces the file; false when it cannot be written.
bool WriteRecordWav(const std::filesystem::path& path, const ir::RecordBytes& record);

} // namespace tolvane
