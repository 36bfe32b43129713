// Sets through the plug-in: the chosen presets of one pedal, with the user
// IRs they play, exported into a set and imported into another pedal's slots
// from a chosen one on, its IRs placed where no other preset's IR is.

#include "LinkFixture.h"

#include "device/SetContent.h"
#include "library/BackupFile.h"
#include "library/SafetyBackups.h"
#include "protocol/ParamTable.h"

#include <set>

namespace tolvane::testing {
namespace {

// Reads parameter `index` of a preset record, counting from sim::kPresetValuesOffset, so index 0
// is the byte at that offset.
int Value(const sim::PresetRecord& record, int index) {
    return record[sim::kPresetValuesOffset + static_cast<std::size_t>(index)];
}

// The user IRs a preset plays at positions 7 and 8 (-1: off).
std::pair<int, int> IrsOf(const sim::PresetRecord& record) {
    // A mode value of zero means position 7 plays no user IR; otherwise the number is the MSB
    // value times 128 plus the low value, e.g. MSB 2 and low 5 give 261.
    const int a = Value(record, kParamIrMode7)
                      ? Value(record, kParamUserIr7PresetMsb) * 128 + Value(record, kParamUserIr7Preset)
                      : -1;
    // Position 8 is read the same way from its own mode and number parameters.
    const int b = Value(record, kParamIrMode8)
                      ? Value(record, kParamUserIr8PresetMsb) * 128 + Value(record, kParamUserIr8Preset)
                      : -1;
    return {a, b};
}

// Two presets of the factory pedal that play user IRs, the second one's not
// the first one's.
std::vector<int> ChosenSlots(const sim::PedalState& state) {
    // Slots in the order they were taken, at most two.
    std::vector<int> chosen;
    // Every IR number played by a slot already taken, at either position.
    std::set<int> irs;
    // Walks the slots in order and stops once two are taken.
    for (int slot = 0; slot < 128 && chosen.size() < 2; ++slot) {
        const auto [a, b] = IrsOf(state.presets[static_cast<std::size_t>(slot)]);
        // A preset with position 7 off is skipped even if it plays an IR at position 8, as is one
        // whose position 7 IR an earlier taken slot already plays.
        if (a < 0 || irs.count(a)) continue;
        chosen.push_back(slot);
        irs.insert(a);
        // Position 8's IR is marked taken too, so a later candidate cannot start with it.
        if (b >= 0) irs.insert(b);
    }
    // Chosen in the opposite order: the set keeps the order chosen.
    return {chosen[1], chosen[0]};
}

TEST(WiredSets, ExportedSetImportedIntoAnotherPedalKeepsOrderAndOtherPresetsIrs) {
    WiredEditorAndPedal source;
    source.Connect();
    // The two slots come back reversed, so the check on the target can tell the set's order from
    // the pedal's slot order.
    const std::vector<int> chosen = ChosenSlots(source.pedal.State());
    // The path has no extension; the file is read back below as setPath + ".dvs".
    const std::string setPath = (source.folder.Path() / "gig").string();
    // Queued before ExportSet, which takes its file from the screen's list.
    source.screen.files.push_back(setPath);
    source.Wiring().ExportSet(chosen);
    ASSERT_TRUE(source.Wiring().Backup().ExportActive());
    // Ticks, up to 1000, until the export is no longer active; a result of 0 fails the test.
    ASSERT_GT(source.TickUntil([&] { return !source.Wiring().Backup().ExportActive(); }, 1000), 0);
    EXPECT_TRUE(source.screen.Has("ask Finished successfully!"));
    const auto file = ReadBackupFile(setPath + ".dvs");
    ASSERT_TRUE(file);
    const auto parsed = sets::ParseSet(*file);
    ASSERT_EQ(parsed.error, sets::SetError::None);
    // Exactly the two chosen presets went into the set.
    ASSERT_EQ(parsed.set.records.size(), 2u);

    WiredEditorAndPedal target;
    // A copy, since `auto` drops the reference, taken before connecting, so it holds the pedal as
    // it was before the import.
    const auto before = target.pedal.State();
    target.Connect();
    target.screen.files.push_back(setPath + ".dvs");
    // The set's two records land in slots 40 and 41.
    constexpr int kFirst = 40;
    target.Wiring().ImportSet(kFirst);
    // The restore must take more than 128 ticks to become active; the single safety backup checked
    // below must have been written first.
    ASSERT_GT(target.TickUntil([&] { return target.Wiring().Backup().RestoreActive(); }, 1000), 128)
        << "the safety backup comes first";
    ASSERT_GT(target.TickUntil([&] { return !target.Wiring().Backup().RestoreActive(); }, 1000), 0);
    EXPECT_EQ(ListSafetyBackups(target.folder.Path()).size(), 1u);
    EXPECT_TRUE(target.screen.Has("ask Finished successfully!"));

    // A reference, so it reads the pedal's state after the import.
    const auto& after = target.pedal.State();
    std::set<int> playedByOthers;
    // Every slot but the two imported ones must be unchanged; the IRs they play are gathered to
    // check where the imported IRs went.
    for (int slot = 0; slot < 128; ++slot) {
        if (slot == kFirst || slot == kFirst + 1) continue;
        EXPECT_EQ(after.presets[static_cast<std::size_t>(slot)],
                  before.presets[static_cast<std::size_t>(slot)]);
        const auto [a, b] = IrsOf(after.presets[static_cast<std::size_t>(slot)]);
        for (const int ir : {a, b})
            if (ir >= 0 && ir < 256) playedByOthers.insert(ir);
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Slot kFirst + i must hold chosen[i]. Because of the reversal, slot 40 holds the higher
        // of the two source slots.
        const auto& placed = after.presets[static_cast<std::size_t>(kFirst + i)];
        const auto& original =
            source.pedal.State().presets[static_cast<std::size_t>(chosen[static_cast<std::size_t>(i)])];
        // The name and every value but the IR numbers as exported.
        EXPECT_TRUE(std::equal(placed.begin() + 2, placed.begin() + 34 + kParamUserIr7PresetMsb,
                               original.begin() + 2));
        const auto [pa, pb] = IrsOf(placed);
        const auto [oa, ob] = IrsOf(original);
        // Each IR went to a slot no other preset plays, and holds the IR.
        for (const auto& [p, o] : {std::pair{pa, oa}, std::pair{pb, ob}}) {
            // An IR off in the original must be off in the placed copy, and one on must stay on.
            ASSERT_EQ(p < 0, o < 0);
            if (p < 0) continue;
            EXPECT_FALSE(playedByOthers.count(p)) << "IR slot " << p;
            // The IR may have a new number, but its data is the source pedal's IR at the old
            // number.
            EXPECT_EQ(after.userIrs[static_cast<std::size_t>(p)],
                      source.pedal.State().userIrs[static_cast<std::size_t>(o)]);
        }
    }
    // Other presets' IRs are as they were.
    for (const int ir : playedByOthers)
        EXPECT_EQ(after.userIrs[static_cast<std::size_t>(ir)], before.userIrs[static_cast<std::size_t>(ir)])
            << ir;
}

// Each refused import leaves the pedal without preset requests and the editor without a running
// transfer, and the user is shown why.
TEST(WiredSets, RefusedImportsSendNothing) {
    WiredEditorAndPedal source;
    source.Connect();
    const std::string setPath = (source.folder.Path() / "two.dvs").string();
    source.screen.files.push_back(setPath);
    // A valid two-preset set for the cases that need one.
    source.Wiring().ExportSet(ChosenSlots(source.pedal.State()));
    source.TickUntil([&] { return !source.Wiring().Backup().ExportActive(); }, 1000);
    // A .dvs file whose contents are not a set.
    const std::string notASet = (source.folder.Path() / "other.dvs").string();
    { std::ofstream(notASet) << "DVLX and more"; }

    // Each case gives the file, the first target slot, the answer to any question and the start of
    // the message expected. For the first case, slot 127 plus two presets would need slot 128.
    const struct {
        const char* what;
        std::string path;
        int first;
        AskResult answer;
        std::string told;
    } cases[] = {
        {"past the last slot", setPath, 127, AskResult::Ok, "The set holds 2 presets; from preset "},
        {"not a set", notASet, 0, AskResult::Ok, "This file is not a set of presets."},
        {"the overwrite question cancelled", setPath, 0, AskResult::Cancel,
         "Presets 00 to 01 will be overwritten by the set."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new pedal and editor for each case, so nothing carries over.
        WiredEditorAndPedal target;
        target.Connect();
        target.screen.answer = c.answer;
        // Only messages sent after this mark count as the import's.
        const std::size_t mark = target.wire.sent.size();
        target.screen.files.push_back(c.path);
        target.Wiring().ImportSet(c.first);
        // Five ticks give the import time to start anything it would.
        target.Tick(5);
        EXPECT_FALSE(target.Wiring().Backup().RestoreActive());
        EXPECT_FALSE(target.Wiring().Backup().ExportActive());
        EXPECT_FALSE(target.Wiring().Safety().Running());
        // No preset was requested: neither a safety backup nor a restore reached the pedal.
        EXPECT_TRUE(target.SentWith(sysex::command::kRequestPreset, mark).empty());
        bool told = false;
        // rfind(..., 0) == 0 is a prefix test, so only the start of each question is matched.
        for (const auto& call : target.screen.calls)
            told = told || call.rfind("ask " + c.told, 0) == 0;
        EXPECT_TRUE(told);
    }
}

} // namespace
} // namespace tolvane::testing
