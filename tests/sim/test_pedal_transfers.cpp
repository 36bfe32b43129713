// Round trips through the pedal model (what goes in comes back byte for
// byte), the faults a test can switch on, the boot loader, the state folder
// and the factory content the editor's voicing detection relies on.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "protocol/DeviceTables.h"
#include "protocol/SysexChecksum.h"
#include "sim/model/FactoryContent.h"
#include "sim/model/StateFiles.h"
#include "tests/sim/SimTestSupport.h"

namespace tolvane::sim {
namespace {

using namespace sysex;
using testing::Bytes;
using testing::FirmwareMessages;
using testing::IrStreamMessages;
using testing::RecordingPedal;

// Fills an IR with a pattern set by the seed, wrapping to 8 bits, so that different seeds give
// different IRs; for example, seed 3 gives byte 1 = 34 and byte 10 = 313 - 256 = 57.
IrData SampleIr(std::uint8_t seed) {
    IrData ir{};
    for (std::size_t i = 0; i < ir.size(); ++i)
        ir[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return ir;
}

// The IR a stream of the pedal carries, unpacked.
IrData UnpackStream(const std::vector<Bytes>& stream) {
    // Joins the packed payload of every message in order: 256 bytes from byte 12 of the start, 256
    // from byte 7 of each data message, and the end's bytes from 7 up to its last three, which are
    // not payload.
    Bytes packed;
    packed.insert(packed.end(), stream.front().begin() + 12, stream.front().begin() + 268);
    for (std::size_t i = 1; i + 1 < stream.size(); ++i)
        packed.insert(packed.end(), stream[i].begin() + 7, stream[i].begin() + 263);
    packed.insert(packed.end(), stream.back().begin() + 7, stream.back().end() - 3);
    IrData ir{};
    // A stream that unpacks to too few or too many bytes fails here, but the IR is still returned,
    // so the caller's comparison also reports the difference.
    EXPECT_EQ(Unpack7(packed, ir), ir.size());
    return ir;
}

// ---- Round trips ---------------------------------------------------------------

TEST(PedalRoundTrip, StoredPresetComesBackByteIdentical) {
    RecordingPedal pedal;
    BlockBytes record{};
    // Masking to 7 bits keeps every record byte valid inside a sysex message; for example, i = 20
    // gives 140 & 0x7F = 12.
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint8_t>((i * 7) & 0x7F);
    record[0] = 1;
    pedal.Send(BuildStorePreset(17, record));
    pedal.Send(BuildRequestPreset(17));
    const auto answers = pedal.Take();
    ASSERT_EQ(answers.size(), 1u);
    // A preset dump carries the slot number at byte 7 and the stored record from byte 8.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), answers[0].begin() + 8));
    EXPECT_EQ(answers[0][7], 17);
}

TEST(PedalRoundTrip, UploadedIrDownloadsIdentical) {
    RecordingPedal pedal;
    const IrData ir = SampleIr(3);
    const auto upload =
        IrStreamMessages(command::kIrStreamStart, command::kIrStreamData, command::kIrStreamEnd, 200, ir);
    // Eleven messages: one start, nine data messages and one end.
    ASSERT_EQ(upload.size(), 11u);
    pedal.Send(upload[0]);
    // Only the start and the end of an upload get an answer.
    EXPECT_EQ(pedal.Take(),
              (std::vector<Bytes>{{0xF0, 0x00, 0x51, 0x21, 0x03, 0x63, 0xF7}})); // ready for next
    for (std::size_t i = 1; i + 1 < upload.size(); ++i)
        pedal.Send(upload[i]);
    EXPECT_TRUE(pedal.Take().empty()) << "data messages are not answered";
    pedal.Send(upload.back());
    EXPECT_EQ(pedal.Take(),
              (std::vector<Bytes>{{0xF0, 0x00, 0x51, 0x21, 0x03, 0x61, 0xF7}})); // assignment done

    // Reading slot 200 back must give a stream whose payload unpacks to exactly the uploaded IR.
    pedal.Send(BuildRequestImpulseResponse(200));
    EXPECT_EQ(UnpackStream(pedal.Take()), ir);
}

// Each broken upload targets user slot 5 and must end in the error status without touching that
// slot.
TEST(PedalRoundTrip, BadIrUploadsAreRefusedWithError) {
    const IrData ir = SampleIr(9);
    auto goodStream = [&] {
        return IrStreamMessages(command::kIrStreamStart, command::kIrStreamData, command::kIrStreamEnd, 5,
                                ir);
    };
    struct Case {
        const char* what;
        std::vector<Bytes> stream;
    };
    std::vector<Case> cases;
    {
        auto s = goodStream();
        // Flipping the lowest bit keeps the byte below 0x80, so the message stays well formed and
        // only the checksum check can catch it.
        s.back()[s.back().size() - 2] ^= 0x01; // stream checksum low
        cases.push_back({"wrong checksum", s});
    }
    {
        auto s = goodStream();
        // Index 4 is a data message, so the stream arrives one message short.
        s.erase(s.begin() + 4); // one data message lost
        cases.push_back({"missing data", s});
    }
    {
        auto s = goodStream();
        // Only the length field of the start changes, so it no longer matches the data that
        // follows.
        s[0][11] = 0x62; // announces 2786 packed bytes
        cases.push_back({"wrong announced length", s});
    }
    {
        // The end alone, with no start before it.
        cases.push_back({"no start", {goodStream().back()}});
    }
    for (const Case& c : cases) {
        // Each case runs on a new pedal, so a half-received stream from one case cannot affect the
        // next.
        RecordingPedal pedal;
        const IrData before = pedal.model.State().userIrs[5];
        for (const Bytes& m : c.stream)
            pedal.Send(m);
        const auto answers = pedal.Take();
        // The error must be the last answer; a broken stream may still have drawn a ready-for-next
        // from its start first.
        ASSERT_FALSE(answers.empty()) << c.what;
        EXPECT_EQ(answers.back(), (Bytes{0xF0, 0x00, 0x51, 0x21, 0x03, 0x62, 0xF7})) << c.what;
        EXPECT_EQ(pedal.model.State().userIrs[5], before) << c.what;
    }
}

// An export as the editor makes it (all dumps, then the streams of the used
// IRs), replayed with the restore commands into a pedal with other content.
TEST(PedalRoundTrip, RestoreOfAnExportGivesTheSameState) {
    RecordingPedal source;
    // Preset 10 and user IR 3 are changed so that the source differs from the default target in
    // places the restore must carry over.
    source.model.MutableState().presets[10][2] = 'Q';
    source.model.MutableState().userIrs[3] = SampleIr(77);
    std::vector<Bytes> exported;
    for (int s = 0; s < kNumPresetSlots; ++s) {
        source.Send(BuildRequestPreset(static_cast<std::uint8_t>(s)));
        for (auto& m : source.Take())
            exported.push_back(m);
    }
    // Only these four IR slots are exported and checked afterwards.
    for (int n : {0, 1, 3, 11}) {
        source.Send(BuildRequestImpulseResponse(n));
        for (auto& m : source.Take())
            exported.push_back(m);
    }

    PedalState blank;
    // The target starts from a default-constructed state, so matching presets afterwards can only
    // come from the restore.
    RecordingPedal target(blank);
    target.Send(BuildBulkTransfer(true));
    int accepted = 0;
    // Each message is copied, so the command byte can be rewritten without changing the export.
    for (Bytes m : exported) {
        // Byte 5 is the command: each dump or stream command becomes its restore counterpart, and
        // any other message is sent unchanged.
        switch (m[5]) {
        case command::kPresetDump:
            m[5] = command::kRestorePreset;
            break;
        case command::kIrStreamStart:
            m[5] = command::kRestoreIrStart;
            break;
        case command::kIrStreamData:
            m[5] = command::kRestoreIrData;
            break;
        case command::kIrStreamEnd:
            m[5] = command::kRestoreIrEnd;
            break;
        }
        target.Send(m);
        for (const Bytes& a : target.Take()) {
            // Every answer during a restore must be one of the two accepted statuses.
            ASSERT_TRUE(a[5] == status::kBlockAccepted || a[5] == status::kBlockAcceptedAlt) << int(a[5]);
            ++accepted;
        }
    }
    target.Send(BuildBulkTransfer(false));
    // 128 presets plus the start and end of each of four IRs make 136 answers, because data
    // messages are not answered.
    EXPECT_EQ(accepted, 128 + 4 * 2); // each preset, each IR start and end
    EXPECT_EQ(target.model.State().presets, source.model.State().presets);
    for (int n : {0, 1, 3, 11})
        EXPECT_EQ(target.model.State().userIrs[n], source.model.State().userIrs[n]) << n;
    // The bulk begin and end sent around the restore must each be logged exactly once.
    EXPECT_EQ(target.model.Log().bulkBegins, 1);
    EXPECT_EQ(target.model.Log().bulkEnds, 1);
}

// ---- Faults ------------------------------------------------------------------------

TEST(PedalFaults, CorruptsTheChecksumOfTheNextBlocksOnly) {
    RecordingPedal pedal;
    // The next two block answers get a bad checksum; status answers do not count toward the two.
    pedal.model.GetFaults().corruptBlocks = 2;
    pedal.Send(BuildSetParameter(57, 0)); // a status: not a block, not counted
    for (int s = 0; s < 3; ++s)
        pedal.Send(BuildRequestPreset(static_cast<std::uint8_t>(s)));
    const auto answers = pedal.Take();
    // One status for the parameter change, then three preset dumps, of which only the first two
    // are corrupted.
    ASSERT_EQ(answers.size(), 4u);
    const auto valid = [](const Bytes& b) {
        // Checks the checksum of the first kBlockLength bytes of the answer.
        return BlockChecksumValid(std::span<const std::uint8_t, kBlockLength>(b.data(), kBlockLength));
    };
    EXPECT_FALSE(valid(answers[1]));
    EXPECT_FALSE(valid(answers[2]));
    EXPECT_TRUE(valid(answers[3]));
}

TEST(PedalFaults, DropsTheNextAnswersButStillActs) {
    RecordingPedal pedal;
    // The answer to the select is the one dropped, but the preset change itself still happens.
    pedal.model.GetFaults().dropAnswers = 1;
    pedal.Send(BuildSelectPreset(8));
    pedal.Send(BuildRequestPreset(9));
    const auto answers = pedal.Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0][7], 9);
    EXPECT_EQ(pedal.model.State().currentPreset, 8);
}

TEST(PedalFaults, RejectsTheChosenRestoreMessage) {
    RecordingPedal pedal;
    // The second restore message is the one rejected, so slot 1 gets the rejection and slots 0 and
    // 2 are accepted.
    pedal.model.GetFaults().rejectRestoreMessage = 2;
    pedal.Send(BuildBulkTransfer(true));
    const BlockBytes record{};
    for (std::uint8_t s = 0; s < 3; ++s)
        pedal.Send(BuildBlock(0x03, command::kRestorePreset, 0x0A, s, record));
    const auto answers = pedal.Take();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0][5], status::kBlockAccepted);
    EXPECT_EQ(answers[1][5], status::kBlockRejected);
    EXPECT_EQ(answers[2][5], status::kBlockAccepted);
    // The all-zero record sent for slot 1 must not replace what the slot held.
    EXPECT_NE(pedal.model.State().presets[1], record) << "a rejected preset is not stored";
}

TEST(PedalFaults, DelayedAnswersLeaveOnlyWhenTimeMovesOn) {
    RecordingPedal pedal;
    // Answers are held until the model's clock, moved only by Advance, reaches 300 ms past the
    // request.
    pedal.model.GetFaults().answerDelayMs = 300;
    pedal.Send(BuildRequestPreset(1));
    pedal.Send(BuildRequestPreset(2));
    EXPECT_TRUE(pedal.Take().empty());
    // At 299 ms nothing may leave; the last millisecond releases both answers together and in
    // request order.
    pedal.model.Advance(299);
    EXPECT_TRUE(pedal.Take().empty());
    pedal.model.Advance(1);
    const auto answers = pedal.Take();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0][7], 1);
    EXPECT_EQ(answers[1][7], 2);
}

TEST(PedalFaults, UnpluggedPedalNeitherHearsNorSpeaks) {
    RecordingPedal pedal;
    pedal.model.GetFaults().unplugged = true;
    pedal.Send(BuildSelectPreset(30));
    // Neither unprompted messages nor incoming requests may pass while the pedal is unplugged, and
    // the select must leave the current preset at 0.
    pedal.model.TurnKnob(1, 5);
    pedal.model.SendError();
    EXPECT_TRUE(pedal.Take().empty());
    EXPECT_EQ(pedal.model.State().currentPreset, 0);
    pedal.model.GetFaults().unplugged = false;
    // Plugging back in makes the pedal answer again at once.
    pedal.Send(BuildRequestSettingsBlock(15));
    EXPECT_EQ(pedal.Take().size(), 1u);
}

// ---- Unprompted messages --------------------------------------------------------------

TEST(PedalUnprompted, KnobPresetAndError) {
    RecordingPedal pedal;
    // Turning a knob sends a parameter-changed message carrying the parameter and its value (90 =
    // 0x5A).
    pedal.model.TurnKnob(kParamGain, 90);
    // Changing the preset on the pedal sends a full 267-byte dump of the new slot and updates the
    // current preset.
    pedal.model.ChangePreset(12);
    pedal.model.SendError();
    const auto m = pedal.Take();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0], (Bytes{0xF0, 0x00, 0x51, 0x21, 0x03, 0x51, 0x0A, 0x01, 0x5A, 0xF7})); // Gain = 90
    EXPECT_EQ(m[1].size(), 267u);
    EXPECT_EQ(m[1][5], command::kPresetDump);
    EXPECT_EQ(m[1][7], 12);
    EXPECT_EQ(m[2], (Bytes{0xF0, 0x00, 0x51, 0x21, 0x03, 0x62, 0xF7}));
    EXPECT_EQ(pedal.model.State().currentPreset, 12);
}

// ---- Boot loader ----------------------------------------------------------------------

TEST(PedalBootLoader, ReassemblesImagesOfEveryBlockLayout) {
    // 419 bytes: first block and a last block of 239; 420: a middle block and
    // a last block of 1; 2000: several middle blocks.
    for (std::size_t size : {419u, 420u, 2000u}) {
        // Image bytes are i * 13 + 5 wrapped to 8 bits, so a misplaced block changes the result.
        // By the sizes above, a first block holds 180 bytes and a middle block 239.
        Bytes image(size);
        for (std::size_t i = 0; i < size; ++i)
            image[i] = static_cast<std::uint8_t>(i * 13 + 5);
        RecordingPedal pedal;
        pedal.Send(BuildEnterFirmwareUpdate());
        // Entering the boot loader is answered with 0x12, and a complete, valid image with 0x14.
        EXPECT_EQ(pedal.Take(), (std::vector<Bytes>{{0xF0, 0x00, 0x51, 0x21, 0x02, 0x12, 0xF7}}));
        for (const Bytes& m : FirmwareMessages(image))
            pedal.Send(m);
        EXPECT_EQ(pedal.Take(), (std::vector<Bytes>{{0xF0, 0x00, 0x51, 0x21, 0x02, 0x14, 0xF7}})) << size;
        // The log keeps the reassembled image, so byte-for-byte equality proves that every block
        // landed in place.
        EXPECT_EQ(pedal.model.Log().lastFirmwareImage, image) << size;
    }
}

TEST(PedalBootLoader, ReportsFailure) {
    // Each case breaks exactly one thing: the checksum in the last message, the second message, or
    // the update through the fault flag.
    Bytes image(1000, 0x5A);
    struct Case {
        const char* what;
        bool breakChecksum, dropBlock, fault;
    };
    for (const Case c : {Case{"checksum", true, false, false}, Case{"lost block", false, true, false},
                         Case{"fault", false, false, true}}) {
        RecordingPedal pedal;
        pedal.model.GetFaults().failFirmwareUpdate = c.fault;
        pedal.Send(BuildEnterFirmwareUpdate());
        auto messages = FirmwareMessages(image);
        if (c.breakChecksum) messages.back()[messages.back().size() - 2] ^= 0x01;
        if (c.dropBlock) messages.erase(messages.begin() + 1);
        // Drops the answer to entering the boot loader, so that only the outcome of the transfer
        // is compared.
        pedal.Take();
        for (const Bytes& m : messages)
            pedal.Send(m);
        EXPECT_EQ(pedal.Take(), (std::vector<Bytes>{{0xF0, 0x00, 0x51, 0x21, 0x02, 0x15, 0xF7}})) << c.what;
        // A failed update must answer 0x15 and must not count as a completed update.
        EXPECT_EQ(pedal.model.Log().firmwareUpdates, 0) << c.what;
    }
}

// ---- State folder --------------------------------------------------------------------

TEST(PedalStateFiles, SaveThenLoadGivesTheSameState) {
    // The process id in the folder name keeps parallel test runs apart, and removing the folder
    // first clears what an aborted run left behind.
    const auto folder =
        std::filesystem::temp_directory_path() / ("tolvane-sim-state-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    // Changes in several parts of the factory state, so that a save that skips any of them fails
    // the comparison.
    PedalState state = FactoryState();
    state.currentPreset = 77;
    state.editBuffer[40] = 3;
    state.programMap[9] = 100;
    state.userIrs[250] = SampleIr(1);
    ASSERT_TRUE(SaveState(state, folder));
    const auto loaded = LoadState(folder);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(*loaded == state);

    // Truncating one file must make LoadState refuse the whole folder rather than load part of it.
    std::filesystem::resize_file(folder / "presets.bin", 100); // damaged: not taken
    EXPECT_FALSE(LoadState(folder).has_value());
    // A folder that does not exist also gives no value.
    EXPECT_FALSE(LoadState(folder / "missing").has_value());
    std::filesystem::remove_all(folder);
}

// ---- Factory content ------------------------------------------------------------------

TEST(PedalFactoryContent, PresetsMatchVoicingsAndNameTheirIrs) {
    const PedalState s = FactoryState();
    // Two calls must build equal states.
    EXPECT_EQ(s, FactoryState()) << "deterministic";
    std::set<std::string> names;
    int usingUserIrs = 0;
    for (int slot = 0; slot < kNumPresetSlots; ++slot) {
        const PresetRecord& r = s.presets[static_cast<std::size_t>(slot)];
        // Parameter values start at record byte 34; bytes 2 to 33 hold the 32-byte name that must
        // be unique across the 128 slots.
        const auto value = [&](int param) { return r[34 + static_cast<std::size_t>(param)]; };
        names.insert(std::string(r.begin() + 2, r.begin() + 34));

        // The columns the editor compares to find the amp and ambience voicing.
        const AmpVoicingRow& amp = AmpVoicingTable[static_cast<std::size_t>(slot % 10)];
        // Amp rows repeat every 10 slots and ambience rows every 5, so slot 23 uses amp row 3 and
        // ambience row 3; only amp columns 1, 2 and 4 to 7 are compared.
        for (int col : {1, 2, 4, 5, 6, 7})
            EXPECT_EQ(value(kAmpVoicingParams[col]), amp[col]) << "slot " << slot << " column " << col;
        const AmbienceVoicingRow& amb = ReverbVoicingTable[static_cast<std::size_t>(slot % 5)];
        for (int col = 0; col < kNumAmbienceVoicingColumns; ++col)
            EXPECT_EQ(value(kAmbienceVoicingParams[col]), amb[col]) << "slot " << slot;

        // A nonzero IR mode 7 means the preset uses a user IR, whose number is MSB * 128 + LSB;
        // for example, MSB 1 and LSB 4 give slot 132.
        if (value(kParamIrMode7)) {
            ++usingUserIrs;
            const int n = value(kParamUserIr7PresetMsb) * 128 + value(kParamUserIr7Preset);
            ASSERT_LT(n, kNumUserIrSlots);
            const IrData& ir = s.userIrs[static_cast<std::size_t>(n)];
            ASSERT_FALSE(IsEmptyIr(ir)) << "slot " << slot;
            // The 32 bytes from byte 4 of the IR must equal the 32 bytes from byte 192 of the
            // preset record.
            EXPECT_TRUE(std::equal(ir.begin() + 4, ir.begin() + 36, r.begin() + 192)) << "slot " << slot;
        }
    }
    EXPECT_EQ(names.size(), 128u);
    // More than 8 factory presets must use a user IR.
    EXPECT_GT(usingUserIrs, 8);
    // Every factory IR must hold data.
    for (const IrData& cab : s.factoryIrs)
        EXPECT_FALSE(IsEmptyIr(cab));
}

} // namespace
} // namespace tolvane::sim
