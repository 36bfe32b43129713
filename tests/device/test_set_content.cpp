// Sets: made from an export's answers, read back, refused when they are not
// whole, and placed into slots with their IRs put where no other preset's IR
// is overwritten without asking.

#include "device/SetContent.h"

#include "protocol/SysexBuilders.h"
#include "protocol/SysexChecksum.h"
#include "protocol/SysexConstants.h"

#include <gtest/gtest.h>

#include <map>

namespace tolvane::sets {
namespace {

using Bytes = std::vector<std::uint8_t>;
using UsedBy = std::array<std::vector<int>, backup::kUserIrSlots>;

// Record offsets: IR Mode of positions 7 and 8, and their user IR numbers.
constexpr std::size_t kModeA = 34 + 40, kModeB = 34 + 41, kNumberA = 34 + 53, kNumberB = 34 + 55;

// A preset record named by tag (its first value byte) that plays user IR a at
// position 7 and b at 8 (-1: the position is off).
Record MakeRecord(int tag, int a, int b) {
    Record r{};
    r[2] = 'P';
    r[34] = static_cast<std::uint8_t>(tag);
    for (const auto& [mode, number, ir] :
         {std::tuple{kModeA, kNumberA, a}, std::tuple{kModeB, kNumberB, b}}) {
        if (ir < 0) continue;
        r[mode] = 1;
        r[number] = static_cast<std::uint8_t>(ir >> 7);
        r[number + 1] = static_cast<std::uint8_t>(ir & 127);
    }
    return r;
}

int IrOf(const Record& r, std::size_t number) {
    return r[number] * 128 + r[number + 1];
}

void Append(Bytes& out, std::span<const std::uint8_t> m) {
    out.insert(out.end(), m.begin(), m.end());
}

// The stream of IR number n as the pedal sends it: start, one data message,
// end; its packed bytes are all marked with n.
Bytes Stream(int n) {
    std::array<std::uint8_t, 256> packed{};
    packed.fill(static_cast<std::uint8_t>(n & 0x7F));
    Bytes out;
    namespace c = sysex::command;
    Append(out, sysex::BuildStreamStart(sysex::kTargetApplication, c::kIrStreamStart, n, 600, packed));
    Append(out, sysex::BuildStreamData(sysex::kTargetApplication, c::kIrStreamData, packed));
    const auto end = sysex::BuildStreamEnd(sysex::kTargetApplication, c::kIrStreamEnd,
                                           std::span<const std::uint8_t>(packed).first(88), 0);
    Append(out, std::span<const std::uint8_t>(end.data(), end.size()));
    return out;
}

// An export's answers: the dumps of the slots given (with their records),
// then the streams of the IRs named.
Bytes Answers(const std::vector<std::pair<int, Record>>& dumps, const std::vector<int>& irs) {
    Bytes out;
    for (const auto& [slot, record] : dumps)
        Append(out, sysex::BuildPresetDump(static_cast<std::uint8_t>(slot), record));
    for (const int n : irs)
        Append(out, Stream(n));
    return out;
}

// Three presets from slots 40, 7, 90: the first plays IRs 200 and 3, the
// second 3 alone, the third none.
Bytes ThreePresetAnswers() {
    return Answers({{40, MakeRecord(1, 200, 3)}, {7, MakeRecord(2, 3, -1)}, {90, MakeRecord(3, -1, -1)}},
                   {3, 200});
}

Bytes ThreePresetSet() {
    std::string why;
    const auto set = MakeSet(ThreePresetAnswers(), why);
    EXPECT_TRUE(set) << why;
    return set ? *set : Bytes{};
}

TEST(SetContent, RoundTripKeepsOrderAndRemapsIrsInsideTheSetAndWhenPlaced) {
    const Bytes file = ThreePresetSet();
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "DVLS");
    const auto parsed = ParseSet(file);
    ASSERT_EQ(parsed.error, SetError::None);
    const ParsedSet& set = parsed.set;
    ASSERT_EQ(set.records.size(), 3u);
    ASSERT_EQ(set.irStreams.size(), 2u);
    // The order chosen, and inside the set IR 3 is the set's IR 0, 200 its IR 1.
    EXPECT_EQ(set.records[0][34], 1);
    EXPECT_EQ(set.records[1][34], 2);
    EXPECT_EQ(set.records[2][34], 3);
    EXPECT_EQ(IrOf(set.records[0], kNumberA), 1);
    EXPECT_EQ(IrOf(set.records[0], kNumberB), 0);
    EXPECT_EQ(IrOf(set.records[1], kNumberA), 0);

    // Placed from slot 20 with the set's IRs going to user IR slots 250 and 9.
    const auto placed = PlaceSet(set, 20, {250, 9});
    ASSERT_TRUE(placed);
    const auto messages = backup::SplitMessages(*placed);
    ASSERT_TRUE(messages);
    std::vector<int> slots;
    std::map<int, Record> records;
    std::vector<std::pair<int, std::uint8_t>> streams; // IR number, a packed byte
    for (const auto& m : *messages) {
        const std::uint8_t* bytes = placed->data() + m.offset;
        if (bytes[sysex::kOffsetCommand] == sysex::command::kPresetDump) {
            ASSERT_TRUE(sysex::BlockChecksumValid(
                std::span<const std::uint8_t, sysex::kBlockLength>(bytes, sysex::kBlockLength)));
            std::copy_n(bytes + sysex::kOffsetBlockData, 256, records[bytes[7]].begin());
            slots.push_back(bytes[7]);
        } else if (bytes[sysex::kOffsetCommand] == sysex::command::kIrStreamStart) {
            streams.emplace_back(bytes[7] * 128 + bytes[8], bytes[sysex::kOffsetStreamStartPacked]);
        }
    }
    EXPECT_EQ(slots, (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(IrOf(records[20], kNumberA), 9);
    EXPECT_EQ(IrOf(records[20], kNumberB), 250);
    EXPECT_EQ(IrOf(records[21], kNumberA), 250);
    EXPECT_EQ(records[22][kModeA], 0);
    // The stream of the pedal's IR 3 goes to slot 250, that of 200 to 9.
    EXPECT_EQ(streams, (std::vector<std::pair<int, std::uint8_t>>{{250, 3}, {9, 200 & 0x7F}}));
    EXPECT_TRUE(backup::StreamsComplete(*placed, *messages));
}

TEST(SetContent, AnswersThatDoNotMakeASet) {
    std::string why;
    // A preset plays an IR whose stream is missing.
    EXPECT_FALSE(MakeSet(Answers({{1, MakeRecord(1, 5, -1)}}, {}), why));
    EXPECT_NE(why.find("user IR 5"), std::string::npos);
    // No preset at all.
    EXPECT_FALSE(MakeSet(Answers({}, {5}), why));
}

TEST(SetContent, FilesThatAreRefused) {
    const Bytes good = ThreePresetSet();
    auto changed = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    // The offset of the second dump's value byte 0, past the header and the first dump.
    const std::size_t secondDumpValue = kHeaderBytes + sysex::kBlockLength + sysex::kOffsetBlockData + 34;
    std::string why;
    Bytes tooMany(good.begin(), good.begin() + kHeaderBytes);
    for (int i = 0; i < 129; ++i)
        Append(tooMany, sysex::BuildPresetDump(static_cast<std::uint8_t>(i & 127), MakeRecord(i, -1, -1)));
    const struct {
        const char* what;
        Bytes file;
        SetError error;
    } cases[] = {
        {"cut inside a message", Bytes(good.begin(), good.end() - 40), SetError::Damaged},
        {"an IR stream without its end", Bytes(good.begin(), good.end() - 98), SetError::Damaged},
        {"only the header", Bytes(good.begin(), good.begin() + kHeaderBytes), SetError::Damaged},
        {"empty", Bytes{}, SetError::WrongMagic},
        {"a backup without the header", Bytes(good.begin() + kHeaderBytes, good.end()), SetError::WrongMagic},
        {"one letter of the magic", changed([](Bytes& b) { b[3] = 'X'; }), SetError::WrongMagic},
        {"a newer version", changed([](Bytes& b) { b[4] = 2; }), SetError::UnsupportedVersion},
        {"a changed byte (block checksum)", changed([&](Bytes& b) { b[secondDumpValue] ^= 1; }),
         SetError::Damaged},
        {"dumps out of order", changed([](Bytes& b) { b[kHeaderBytes + 7] = 1; }), SetError::Damaged},
        {"a byte of 0x80 inside a message", changed([](Bytes& b) { b[kHeaderBytes + 20] = 0x80; }),
         SetError::Damaged},
        {"more than 128 presets", tooMany, SetError::Damaged},
        {"over 1 MiB", Bytes(kLargestSet + 1, 0), SetError::TooLarge},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSet(c.file).error, c.error) << c.what;
    EXPECT_STRNE(SetErrorText(SetError::Damaged), "");
}

TEST(SetContent, PresetsThatWouldRunPastTheLastSlotAreRefused) {
    const auto parsed = ParseSet(ThreePresetSet());
    ASSERT_EQ(parsed.error, SetError::None);
    EXPECT_TRUE(PlaceSet(parsed.set, 125, {0, 1}));
    EXPECT_FALSE(PlaceSet(parsed.set, 126, {0, 1}));
    EXPECT_FALSE(PlaceSet(parsed.set, -1, {0, 1}));
}

TEST(SetContent, IrPlacement) {
    UsedBy someUsed;
    someUsed[0] = {4};
    someUsed[1] = {5, 6};
    someUsed[3] = {7};
    UsedBy allUsed;
    for (int s = 0; s < backup::kUserIrSlots; ++s)
        allUsed[static_cast<std::size_t>(s)] = {1, 2};
    allUsed[17] = {9}; // played by one preset only
    allUsed[40] = {9};
    const struct {
        const char* what;
        std::size_t irs;
        const UsedBy& usedBy;
        bool answer;
        std::optional<std::vector<int>> placed;
        std::vector<int> asked; // slots the user was asked about
    } cases[] = {
        {"free slots, lowest first", 2, someUsed, false, std::vector<int>{2, 4}, {}},
        {"no IR to place", 0, someUsed, false, std::vector<int>{}, {}},
        {"none free: the least played slot, asked, yes", 1, allUsed, true, std::vector<int>{17}, {17}},
        {"none free: two IRs, two slots asked", 2, allUsed, true, std::vector<int>{17, 40}, {17, 40}},
        {"none free: no refuses the import", 1, allUsed, false, std::nullopt, {17}},
    };
    for (const auto& c : cases) {
        std::vector<int> asked;
        std::vector<int> named;
        const auto placed = PlaceIrs(c.irs, c.usedBy, [&](int slot, const std::vector<int>& presets) {
            asked.push_back(slot);
            named = presets;
            return c.answer;
        });
        EXPECT_EQ(placed, c.placed) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        if (!asked.empty()) {
            EXPECT_EQ(named, std::vector<int>{9}) << c.what;
        }
    }
}

} // namespace
} // namespace tolvane::sets
