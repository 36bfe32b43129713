// The preset list as a librarian, through the canvas: rows marked with Shift
// and Ctrl, copy and paste, a name edited in place, and rows dragged onto
// others, each checked against what the pedal then holds.

#include "PagesFixture.h"

#include "device/SlotWrites.h"
#include "protocol/ParamTable.h"
#include "protocol/SysexConstants.h"
#include "sim/model/PedalState.h"
#include "toolkit/TextEntryControl.h"
#include "ui/PresetLibrarian.h"

#include <QLineEdit>
#include <QTest>

namespace tolvane::testing {
namespace {

constexpr float kListX = 100.f;

class LibrarianTest : public PagesTest {
protected:
    LibrarianTest() : PagesTest(true) {}
    void SetUp() override {
        Connect();
        platform.asked.clear();
    }
    // The middle of slot's row where the list shows it now (a preset that
    // arrives scrolls its row to the top).
    float RowY(int slot) const {
        return 228.f + 50.f * static_cast<float>(slot - pages->FirstVisiblePreset()) + 25.f;
    }
    void ClickRow(int slot, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        test::Press(*graphics, kListX, RowY(slot), Qt::LeftButton, keys);
        test::Release(*graphics, kListX, RowY(slot), Qt::LeftButton, keys);
        Settle();
    }
    // The pedal's answers, the idle step and the framework tick, until quiet.
    void Settle() {
        for (int i = 0; i < 5; ++i) {
            Pump();
            Frame();
        }
    }
    std::string PedalName(int slot) const {
        PresetRecord r{};
        const auto& held = pedal.State().presets[static_cast<std::size_t>(slot)];
        std::copy(held.begin(), held.end(), r.begin());
        return record::Name(r);
    }
    Colour Background(int slot) const {
        return dynamic_cast<TextControl*>(graphics->ControlByTag(1000 + slot))->BackgroundColour();
    }
    std::vector<int> SlotsSent(std::uint8_t command, std::size_t mark) const {
        std::vector<int> chosen;
        for (const Bytes& m : SentSince(mark))
            if (m.size() > 7 && m[5] == command) chosen.push_back(m[7]);
        return chosen;
    }
    void Key(EditorCommand command) { plugin->HandleEditorCommand(command); }
};

// Shift marks a range from the last row pressed, Ctrl adds or removes one
// row; neither selects a preset on the pedal. Marked rows are drawn on
// their own background.
TEST_F(LibrarianTest, ShiftAndCtrlClicksMarkRowsWithoutSelectingPresets) {
    ClickRow(2);
    const std::size_t mark = Mark();
    const struct {
        int slot;
        Qt::KeyboardModifiers keys;
        std::vector<int> marked;
    } clicks[] = {
        {4, Qt::ShiftModifier, {2, 3, 4}},
        {6, Qt::ControlModifier, {2, 3, 4, 6}},
        {3, Qt::ControlModifier, {2, 4, 6}},
        {8, Qt::ShiftModifier, {3, 4, 5, 6, 7, 8}}, // from the last row Ctrl-clicked
    };
    for (const auto& c : clicks) {
        ClickRow(c.slot, c.keys);
        EXPECT_EQ(pages->Librarian().Marked(), c.marked) << c.slot;
        for (int slot = 0; slot < 10; ++slot) {
            const bool marked = std::count(c.marked.begin(), c.marked.end(), slot) > 0;
            EXPECT_EQ(Background(slot) == ui::kColourRowMarked, marked) << "row " << slot;
        }
    }
    EXPECT_TRUE(SlotsSent(sysex::command::kSelectPreset, mark).empty());
    EXPECT_EQ(pages->SelectedPresetRow(), 2);
    // A plain click selects again and marks its row alone.
    ClickRow(9);
    EXPECT_EQ(pages->Librarian().Marked(), std::vector<int>{9});
    EXPECT_EQ(SlotsSent(sysex::command::kSelectPreset, mark), std::vector<int>{9});
}

// Ctrl+C copies the marked rows; Ctrl+V asks, naming what it overwrites,
// and stores them from the highlighted row on; Cancel writes nothing.
TEST_F(LibrarianTest, CopiedPresetsArePastedFromTheHighlightedRowAfterAsking) {
    const std::string two = PedalName(2), three = PedalName(3);
    const std::string ten = PedalName(10), eleven = PedalName(11);
    ClickRow(2);
    ClickRow(3, Qt::ShiftModifier);
    Key(EditorCommand::CopyPresets);
    EXPECT_EQ(pages->Librarian().Copied(), 2u);
    ClickRow(10);

    platform.answer = AskResult::Cancel;
    std::size_t mark = Mark();
    Key(EditorCommand::PastePresets);
    ASSERT_EQ(platform.asked.size(), 1u);
    EXPECT_EQ(platform.asked[0], "Overwrite 10 " + ten + " and 11 " + eleven + "?");
    EXPECT_TRUE(SlotsSent(sysex::command::kStorePreset, mark).empty());

    platform.answer = AskResult::Ok;
    mark = Mark();
    Key(EditorCommand::PastePresets);
    Settle();
    EXPECT_EQ(SlotsSent(sysex::command::kStorePreset, mark), (std::vector<int>{10, 11}));
    EXPECT_EQ(PedalName(10), two);
    EXPECT_EQ(PedalName(11), three);
    EXPECT_EQ(Text(1010).substr(0, 4 + two.size()), " 10 " + two);
    EXPECT_EQ(platform.asked.size(), 2u) << "no failure reported";

    // Ctrl+Z writes back what chosen 10 and 11 held.
    ASSERT_TRUE(plugin->Undo());
    Settle();
    EXPECT_EQ(PedalName(10), ten);
    EXPECT_EQ(PedalName(11), eleven);
}

// A double-click or F2 edits the row's name over the row; Enter stores it
// (cut to what the pedal shows), Escape leaves the preset as it was.
TEST_F(LibrarianTest, ANameEditedInTheListIsStoredOnEnterAndLeftOnEscape) {
    const std::string original = PedalName(5);
    test::DoubleClick(*graphics, kListX, RowY(5));
    Settle();
    TextEntryControl* entry = graphics->GetTextEntryControl();
    ASSERT_TRUE(entry && entry->IsEditing());
    QLineEdit* editor = entry->Editor();
    EXPECT_EQ(editor->text().toStdString(), original);
    EXPECT_EQ(editor->maxLength(), 32);
    editor->clear();
    QTest::keyClicks(editor, "Glass Lead ");
    editor->insert(QString::fromUtf8("\xC3\xA9")); // typed with a compose key
    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(PedalName(5), original);

    ClickRow(5);
    Key(EditorCommand::RenamePreset);
    ASSERT_TRUE(entry->IsEditing());
    editor->clear();
    QTest::keyClicks(editor, "Glass Lead ");
    editor->insert(QString::fromUtf8("\xC3\xA9")); // typed with a compose key
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(PedalName(5), "Glass Lead") << "a character the pedal cannot show is left out";
    EXPECT_EQ(Text(1005).substr(0, 14), " 05 Glass Lead");
}

// Dragging a row onto another swaps the two presets, the target lit while
// the pointer is over it; with Alt the dragged preset overwrites the target
// after a question. Each is one undo step.
TEST_F(LibrarianTest, ARowDraggedOntoAnotherSwapsOrWithAltOverwrites) {
    const std::string two = PedalName(2), six = PedalName(6);
    auto drag = [&](int from, int to, Qt::KeyboardModifiers keys) {
        const int first = pages->FirstVisiblePreset();
        test::Press(*graphics, kListX, RowY(from));
        Settle();
        // The pedal has answered the selection; the rows stay under the
        // pointer while the button is held.
        EXPECT_EQ(pages->FirstVisiblePreset(), first);
        test::DragTo(*graphics, kListX, RowY(to), keys);
        EXPECT_EQ(Background(to), ui::kColourRowDropTarget) << "the drop target is shown";
        test::Release(*graphics, kListX, RowY(to), Qt::LeftButton, keys);
        Settle();
        EXPECT_NE(Background(to), ui::kColourRowDropTarget);
    };
    drag(2, 6, Qt::NoModifier);
    EXPECT_EQ(PedalName(2), six);
    EXPECT_EQ(PedalName(6), two);
    EXPECT_TRUE(platform.asked.empty()) << "a swap loses nothing: no question";
    ASSERT_TRUE(plugin->Undo());
    Settle();
    EXPECT_EQ(PedalName(2), two);
    EXPECT_EQ(PedalName(6), six);

    drag(2, 6, Qt::AltModifier);
    ASSERT_EQ(platform.asked.size(), 1u);
    EXPECT_EQ(platform.asked[0], "Overwrite 06 " + six + " with 02 " + two + "?");
    EXPECT_EQ(PedalName(2), two);
    EXPECT_EQ(PedalName(6), two);
}

// Marked rows dragged together move as a block: dropped below, the block
// ends on the target row and the rows between move up to close the gap;
// dropped above, it starts on the target row.
TEST_F(LibrarianTest, MarkedRowsDraggedTogetherMoveAsABlock) {
    std::vector<std::string> before;
    for (int slot = 0; slot < 10; ++slot)
        before.push_back(PedalName(slot));
    const struct {
        int from, to;
        std::vector<int> order; // slots 1..8 afterwards, as slots before
    } moves[] = {
        {3, 7, {1, 4, 5, 6, 7, 2, 3, 8}}, {6, 2, {1, 2, 3, 4, 5, 6, 7, 8}}, // and back up again
    };
    ClickRow(2);
    ClickRow(3, Qt::ShiftModifier);
    for (const auto& m : moves) {
        // Both rows in view: the list back at its top.
        for (int i = 0; i < 3; ++i)
            test::Wheel(*graphics, kListX, 600, 120);
        test::Press(*graphics, kListX, RowY(m.from));
        test::DragTo(*graphics, kListX, RowY(m.to));
        test::Release(*graphics, kListX, RowY(m.to));
        Settle();
        for (int slot = 1; slot <= 8; ++slot)
            EXPECT_EQ(PedalName(slot), before[static_cast<std::size_t>(m.order[slot - 1])])
                << m.from << " to " << m.to << ", slot " << slot;
    }
    EXPECT_EQ(pages->Librarian().Marked(), (std::vector<int>{2, 3})) << "the marks follow the block";
}

// Two rows marked in the list: DIFFERENCES compares those two presets, from
// the library's copies, rather than the edit with the stored preset.
class MarkedDifferencesTest : public LibrarianTest {
protected:
    void SetUp() override {
        auto& presets = pedal.MutableState().presets;
        presets[5] = presets[2];
        presets[6] = presets[2];
        auto& drive = presets[5][sim::kPresetValuesOffset + kParamDrive];
        drive = static_cast<std::uint8_t>(drive < 50 ? drive + 20 : drive - 20);
        LibrarianTest::SetUp();
    }
    void ShowDifferences() {
        ClickButton(1300.f, 40.f);
        Settle();
    }
    int Drive(int slot) const {
        return pedal.State().presets[static_cast<std::size_t>(slot)][sim::kPresetValuesOffset + kParamDrive];
    }
};

TEST_F(MarkedDifferencesTest, DifferencesCompareTheTwoMarkedPresets) {
    ClickRow(2);
    ClickRow(5, Qt::ControlModifier);
    ShowDifferences();
    ASSERT_FALSE(Hidden(ui::kTagDifferencesTitle));
    EXPECT_EQ(Text(ui::kTagDifferencesTitle), "Preset 02 \u2192 preset 05: 1 difference");
    EXPECT_EQ(Text(ui::kTagDifferenceRowFirst),
              "Drive:  " + std::to_string(Drive(2)) + "  \u2192  " + std::to_string(Drive(5)));
    EXPECT_EQ(Text(ui::kTagDifferenceRowFirst + 1), "");
    Key(EditorCommand::CloseOverlay);

    ClickRow(2);
    ClickRow(6, Qt::ControlModifier);
    ASSERT_EQ(pages->Librarian().Marked(), (std::vector<int>{2, 6}));
    ShowDifferences();
    EXPECT_EQ(Text(ui::kTagDifferencesTitle), "Presets 02 and 06 sound the same: no differences");
    EXPECT_EQ(Text(ui::kTagDifferenceRowFirst), "");
}

} // namespace
} // namespace tolvane::testing
