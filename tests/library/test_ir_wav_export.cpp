// A user IR record written as a WAV file, and read back through the import:
// the file's bytes, and the round trip.

#include "library/IrConvert.h"
#include "library/IrWavExport.h"
#include "library/LibraryFiles.h"
#include "library/WavFile.h"

#include "LibraryTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tolvane {
namespace {

// A cabinet-like record: a decaying tone in whole 16-bit steps, with both
// ends of the 16-bit range in it.
ir::RecordBytes CabinetRecord(std::uint16_t gainWord) {
    ir::RecordFields fields;
    fields.gainWord = gainWord;
    const std::string name = ir::PadName("Brit 2x12 SM57");
    std::copy_n(name.begin(), ir::kNameLength, fields.name.begin());
    for (int i = 0; i < ir::kSamples; ++i)
        fields.samples[i] =
            static_cast<std::int16_t>(std::lround(30000.0 * std::exp(-i / 120.0) * std::sin(0.4 * i)));
    fields.samples[3] = -32768;
    fields.samples[5] = 32767;
    return ir::EncodeFields(fields);
}

TEST(IrWavExport, WritesA44kMono16BitFile) {
    const ir::RecordBytes record = CabinetRecord(0x4000);
    const std::vector<std::uint8_t> wav = RecordToWav(record);
    const std::vector<std::uint8_t> header = {
        'R',  'I',  'F',  'F',  0x84, 0x09, 0x00, 0x00, // RIFF, 2436 bytes follow
        'W',  'A',  'V',  'E',                          //
        'f',  'm',  't',  ' ',  0x10, 0x00, 0x00, 0x00, // format chunk, 16 bytes
        0x01, 0x00,                                     // integer PCM
        0x01, 0x00,                                     // one channel
        0x44, 0xAC, 0x00, 0x00,                         // 44100 Hz
        0x88, 0x58, 0x01, 0x00,                         // 88200 bytes a second
        0x02, 0x00,                                     // 2 bytes a frame
        0x10, 0x00,                                     // 16 bits
        'd',  'a',  't',  'a',  0x60, 0x09, 0x00, 0x00, // data chunk, 2400 bytes
    };
    ASSERT_EQ(wav.size(), header.size() + 2 * ir::kSamples);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), wav.begin()));
    // The samples are the record's words, in the same little-endian order.
    EXPECT_TRUE(std::equal(record.begin() + ir::kSamplesOffset, record.end(), wav.begin() + 44));
}

// Export, then import as any WAV file (default choices: no fade, the file
// ends exactly at the cut): the 1200 sample words come back bit for bit. The
// WAV file holds the samples only, so the gain is what the import computes
// from them: the design's energy gain. For a record this editor built from
// the same samples that is its own gain word; a record with another gain
// (a pedal's, or a matched level) gets the energy gain instead, and matching
// the loudness of the record itself gives its gain back within one step.
TEST(IrWavExport, ExportThenImportGivesTheSameRecord) {
    const ir::RecordBytes base = CabinetRecord(0);
    IrSampleBuffer stored{};
    double ignored = 0.0;
    ir::ReadRecordSamples(base, stored, ignored);
    const std::uint16_t energyWord = ir::GainWord(ir::ComputeGain(stored));
    const std::string name = "Brit 2x12 SM57";

    for (const std::uint16_t gainWord : {energyWord, std::uint16_t{0x1234}}) {
        const ir::RecordBytes record = ir::BuildRecord(stored, gainWord / 32768.0, name);
        ASSERT_EQ(ir::DecodeFields(record).gainWord, gainWord);
        const auto audio = DecodeWav(RecordToWav(record));
        ASSERT_TRUE(audio);
        const WavFacts facts = FactsOf(*audio);
        EXPECT_EQ(facts.sampleRate, 44100);
        EXPECT_EQ(facts.channels, 1);
        EXPECT_EQ(facts.frames, static_cast<std::size_t>(ir::kSamples));

        const IrSampleBuffer imported = ConvertIr(*audio, {});
        const ir::RecordBytes again = ir::BuildRecord(imported, ir::ComputeGain(imported), name);
        EXPECT_EQ(ir::DecodeFields(again).samples, ir::DecodeFields(record).samples) << gainWord;
        EXPECT_EQ(ir::DecodeFields(again).gainWord, energyWord) << gainWord;
        if (gainWord == energyWord) {
            EXPECT_EQ(again, record);
        }

        const std::uint16_t matched = ir::GainWord(LoudnessMatchedGain(imported, record));
        EXPECT_NEAR(matched, gainWord, 1) << gainWord;
    }
}

TEST(IrWavExport, WritesTheFileAndReportsFailure) {
    testing::TempFolder folder;
    const auto path = folder.Path() / "Brit 2x12 SM57.wav";
    const ir::RecordBytes record = CabinetRecord(0x4000);
    folder.Write("Brit 2x12 SM57.wav", std::vector<std::uint8_t>(10, 0xAA));
    ASSERT_TRUE(WriteRecordWav(path, record));
    EXPECT_EQ(ReadWholeFile(path), RecordToWav(record)) << "replaces what was there";
    EXPECT_FALSE(WriteRecordWav(folder.Path() / "missing folder" / "x.wav", record));
}

} // namespace
} // namespace tolvane
