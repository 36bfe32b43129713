#pragma once
// A user IR slot's record as a WAV file, so that a cabinet can be kept or
// shared: 44100 Hz, mono, 16-bit PCM, the record's 1200 sample words as they
// are. The record's gain word is not carried: importing the file computes the
// level again from the samples, as for any WAV file.

#include "device/IrUploadRecord.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tolvane {

// The whole file: a 44-byte header and 2400 bytes of samples.
std::vector<std::uint8_t> RecordToWav(const ir::RecordBytes& record);

// Creates or replaces the file; false when it cannot be written.
bool WriteRecordWav(const std::filesystem::path& path, const ir::RecordBytes& record);

} // namespace tolvane
