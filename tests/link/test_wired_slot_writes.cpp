// The librarian's slot writes against the pedal model: records stored into
// chosen slots, read back and compared, the cache and the list following,
// failures named by slot, refusals, and undo.

#include "LinkFixture.h"

#include "device/SlotWrites.h"
#include "device/TransferTimeouts.h"
#include "library/LibraryFiles.h"
#include "library/PresetCache.h"
#include "protocol/SysexChecksum.h"
#include "protocol/SysexConstants.h"

namespace tolvane::testing {
namespace {

namespace cmd = sysex::command;

constexpr int kSlotA = 5;
constexpr int kSlotB = 6;

class SlotWriteTest : public LinkTest {
protected:
    void SetUp() override {
        StartWired();
        Connect();
        Idle();
        screen.calls.clear();
    }
    PresetRecord Cached(int slot) { return tolvane->CachedPresetRecord(slot).value(); }
    const sim::PresetRecord& OnPedal(int slot) {
        return pedal.State().presets[static_cast<std::size_t>(slot)];
    }
    std::string PedalName(int slot) {
        PresetRecord r{};
        std::copy(OnPedal(slot).begin(), OnPedal(slot).end(), r.begin());
        return record::Name(r);
    }
    bool Writing() { return tolvane->Wiring()->Slots().Running(); }
    // The swap of A and B, as the list asks for it.
    bool Swap(int a, int b) { return tolvane->WriteSlots({{a, Cached(b)}, {b, Cached(a)}}); }
    // Delivers the pedal's answers in rounds, one round per wait for the
    // link: what the pedal has answered so far is delivered and the idle step
    // runs; what that asks for is the next round. The rounds it took until
    // nothing more was asked.
    int RoundTrips() {
        int rounds = 0;
        for (int guard = 0; guard < 20 && !wire.inbox.empty(); ++guard) {
            ++rounds;
            std::deque<Bytes> answers;
            answers.swap(wire.inbox);
            for (const Bytes& m : answers)
                Deliver(m);
            Idle();
        }
        return rounds;
    }
    std::vector<int> SlotsSent(std::uint8_t command, std::size_t mark) {
        std::vector<int> slots;
        for (std::size_t i = mark; i < wire.sent.size(); ++i)
            if (Command(wire.sent[i]) == command) slots.push_back(wire.sent[i][sysex::kOffsetBlockIndex]);
        return slots;
    }
    bool Shown(const std::string& start) {
        for (const auto& c : screen.calls)
            if (c.rfind(start, 0) == 0) return true;
        return false;
    }
    bool Asked(const std::string& start) { return Shown("ask " + start); }
    static std::string Text(ControlTag tag, const std::string& text) {
        return "text " + std::to_string(tag) + " " + text;
    }
};

// A swap of two slots the pedal is not playing: two stores, two requests,
// both answers within one wait of the link; the pedal's current preset and
// the screen's preset are left alone, while the cache and the two rows follow.
TEST_F(SlotWriteTest, ASwapIsStoredReadBackAndCachedWithoutTouchingTheCurrentPreset) {
    const std::string nameA = PedalName(kSlotA), nameB = PedalName(kSlotB);
    ASSERT_NE(nameA, nameB);
    const int current = tolvane->CurrentPreset();
    ASSERT_NE(current, kSlotA);
    const std::size_t mark = wire.sent.size();

    ASSERT_TRUE(Swap(kSlotA, kSlotB));
    EXPECT_EQ(SlotsSent(cmd::kStorePreset, mark), (std::vector<int>{kSlotA, kSlotB}));
    EXPECT_EQ(SlotsSent(cmd::kRequestPreset, mark), (std::vector<int>{kSlotA, kSlotB}));
    EXPECT_EQ(RoundTrips(), 1);
    EXPECT_FALSE(Writing());

    EXPECT_EQ(PedalName(kSlotA), nameB);
    EXPECT_EQ(PedalName(kSlotB), nameA);
    EXPECT_EQ(record::Name(Cached(kSlotA)), nameB);
    EXPECT_EQ(record::Name(Cached(kSlotB)), nameA);
    // The cache's checksums are the pedal's: a new connection loads nothing.
    const sysex::SevenBitPair sum = sysex::Split14(sysex::BlockChecksum(OnPedal(kSlotA)));
    EXPECT_EQ(tolvane->LocalChecksum(kSlotA), (ChecksumPair{sum.high, sum.low}));
    EXPECT_TRUE(Shown(Text(link::kTagPresetRowFirst + kSlotA, " 05 " + nameB)));
    EXPECT_TRUE(Shown(Text(link::kTagPresetRowFirst + kSlotB, " 06 " + nameA)));
    // The answers were the write's: nothing applied, no message.
    EXPECT_EQ(tolvane->CurrentPreset(), current);
    EXPECT_EQ(pedal.State().currentPreset, current);
    EXPECT_FALSE(Shown(Text(link::kTagPresetName, "")));
    EXPECT_FALSE(Asked(""));
}

// The figure: a swap that takes in the pedal's current preset completes,
// both slots verified and the screen showing the slot's new preset, within
// four round trips of the link (it takes two: the read-back, then the
// current preset asked for again).
TEST_F(SlotWriteTest, ASwapWithTheCurrentPresetEndsShowingWhatThePedalNowPlays) {
    tolvane->SelectPreset(kSlotA);
    Pump();
    Idle();
    ASSERT_EQ(tolvane->CurrentPreset(), kSlotA);
    const std::string nameB = PedalName(kSlotB);
    const std::size_t mark = wire.sent.size();

    screen.calls.clear();
    ASSERT_TRUE(Swap(kSlotA, kSlotB));
    const int rounds = RoundTrips();
    EXPECT_LE(rounds, 4);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(SlotsSent(cmd::kRequestPreset, mark), (std::vector<int>{kSlotA, kSlotB, kSlotA}));
    EXPECT_TRUE(Shown(Text(link::kTagPresetName, nameB)));
    EXPECT_EQ(tolvane->CurrentPreset(), kSlotA);
    for (int i = 0; i < kNumPresetParams; ++i)
        EXPECT_EQ(tolvane->StoredValues()[i], OnPedal(kSlotA)[sim::kPresetValuesOffset + i]) << i;
    EXPECT_FALSE(Asked(""));
}

// What the pedal answers is not what was written, or is damaged, or does not
// come: the user is told which slots. The cache keeps what the pedal answered,
// and a slot without an answer keeps its earlier record.
TEST_F(SlotWriteTest, FailuresAreNamedBySlotAndTheCacheKeepsWhatThePedalAnswered) {
    const PresetRecord cachedB = Cached(kSlotB);
    ASSERT_TRUE(Swap(kSlotA, kSlotB));
    ASSERT_EQ(wire.inbox.size(), 2u);
    // Slot A's answer holds another name (its checksum made right again).
    Bytes& answer = wire.inbox.front();
    answer[sysex::kOffsetBlockData + record::kName] = 'Z';
    const sysex::SevenBitPair sum =
        sysex::Split14(sysex::BlockChecksum(std::span<const std::uint8_t, sysex::kBlockDataSize>(
            &answer[sysex::kOffsetBlockData], sysex::kBlockDataSize)));
    answer[sysex::kOffsetBlockChecksumHigh] = sum.high;
    answer[sysex::kOffsetBlockChecksumLow] = sum.low;
    wire.inbox.pop_back(); // slot B never answers
    Pump();
    Idle();
    EXPECT_TRUE(Writing());
    Tick(kAnswerTimeoutTicks);
    Idle();
    EXPECT_FALSE(Writing());
    EXPECT_TRUE(Asked("Presets written could not be verified.\nThe pedal holds something else in: 05\n"
                      "No answer for: 06"));
    EXPECT_EQ(Cached(kSlotB), cachedB);
    EXPECT_EQ(Cached(kSlotA)[record::kName], 'Z');

    // A damaged answer is named as such.
    screen.calls.clear();
    pedal.GetFaults().corruptBlocks = 1;
    ASSERT_TRUE(tolvane->WriteSlots({{kSlotA, Cached(kSlotA)}}));
    Pump();
    Tick(kAnswerTimeoutTicks);
    Idle();
    EXPECT_TRUE(Asked("Presets written could not be verified.\nDamaged answer for: 05"));
}

// The pedal still owes the answer to a Select preset sent just before the
// write (a press on the row that is then dragged): that dump, of the slot's
// earlier preset, is not taken for the read-back; the slot's own answer is.
TEST_F(SlotWriteTest, AnAnswerOwedFromBeforeTheWriteIsNotTakenForItsReadBack) {
    const std::string nameB = PedalName(kSlotB);
    tolvane->SelectPreset(kSlotA);
    ASSERT_TRUE(Swap(kSlotA, kSlotB));
    RoundTrips();
    EXPECT_FALSE(Writing());
    EXPECT_FALSE(Asked(""));
    EXPECT_EQ(record::Name(Cached(kSlotA)), nameB);
    EXPECT_TRUE(Shown(Text(link::kTagPresetName, nameB))) << "the pedal's current preset, as now stored";
}

// Nothing is written while not connected or while another write, a backup or
// the presets' reading runs; the user is told why and the pedal hears nothing.
TEST_F(SlotWriteTest, WritesAreRefusedWhileThePedalIsNotFree) {
    const PresetRecord a = Cached(kSlotA);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
        const char* told;
    };
    const Case cases[] = {
        {"not connected", [&] { tolvane->SetConnected(false); }, [&] { tolvane->SetConnected(true); },
         "The pedal is not connected.\nNothing was written."},
        {"a write running",
         [&] {
             wire.toPedal = false;
             ASSERT_TRUE(tolvane->WriteSlots({{kSlotB, Cached(kSlotB)}}));
         },
         [&] {
             wire.toPedal = true;
             tolvane->Wiring()->Slots().Cancel();
         },
         "Presets are still being written.\nNothing was started."},
        {"a backup running",
         [&] {
             screen.files.push_back((folder.Path() / "backup.dvb").string());
             tolvane->HandleMenuCommand(MenuCommand::ExportAllPresets);
         },
         [&] { tolvane->Wiring()->Backup().Cancel(); },
         "Export All or Import All is still running.\nNothing was started."},
    };
    for (const Case& c : cases) {
        c.arrange();
        screen.calls.clear();
        const std::size_t mark = wire.sent.size();
        EXPECT_FALSE(tolvane->WriteSlots({{kSlotA, a}})) << c.name;
        EXPECT_EQ(wire.sent.size(), mark) << c.name;
        EXPECT_TRUE(screen.Has("ask " + std::string(c.told))) << c.name;
        c.undo();
        Idle();
    }
}

// Undo writes back what the slots held before, verified the same way; it
// takes the librarian's action only when that is newer than the last
// parameter edit, so an edit made after a swap is undone first.
TEST_F(SlotWriteTest, UndoPutsTheEarlierRecordsBackInTheOrderThingsWereDone) {
    const std::string nameA = PedalName(kSlotA), nameB = PedalName(kSlotB);
    ASSERT_TRUE(Swap(kSlotA, kSlotB));
    RoundTrips();
    ASSERT_TRUE(tolvane->CanUndo());

    const Param* gain = tolvane->GetParam(0);
    const double before = gain->GetNormalised();
    UserSets(0, gain->Int() == 0 ? 1 : 0);
    std::size_t mark = wire.sent.size();
    ASSERT_TRUE(tolvane->Undo());
    EXPECT_EQ(tolvane->GetParam(0)->GetNormalised(), before) << "the edit goes first";
    EXPECT_TRUE(SlotsSent(cmd::kStorePreset, mark).empty());

    mark = wire.sent.size();
    ASSERT_TRUE(tolvane->Undo());
    EXPECT_EQ(SlotsSent(cmd::kStorePreset, mark), (std::vector<int>{kSlotA, kSlotB}));
    RoundTrips();
    EXPECT_EQ(PedalName(kSlotA), nameA);
    EXPECT_EQ(PedalName(kSlotB), nameB);
    EXPECT_EQ(record::Name(Cached(kSlotA)), nameA);
    EXPECT_FALSE(tolvane->Wiring()->Slots().CanUndo()) << "one step per action";
    EXPECT_FALSE(Asked(""));
}

} // namespace
} // namespace tolvane::testing
