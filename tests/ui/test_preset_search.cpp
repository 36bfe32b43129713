// Searching the preset list as the user does: typing into the search field
// above the list, scrolling and clicking the rows it leaves, digits typed on
// the list, and Escape. The pedal model's factory names are "<amp> <style>":
// slot s is flavour s % 10 of Blond, Liverpool, British, Cali, Boutique,
// Tweed, Top Boost, Plexi, Cali Metal, Velvet, and style s / 10 of Clean,
// Chime, Crunch, Lead, Rhythm, Blues, Jangle, Stack, Drive, Solo, Glass,
// Grit, Edge.

#include "PagesFixture.h"

#include "protocol/SysexBuilders.h"
#include "sim/model/PedalState.h"
#include "toolkit/TextEntryControl.h"
#include "ui/PageTags.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <utility>

namespace tolvane::testing {
namespace {

constexpr float kFieldX = 130.f, kFieldY = 211.f;
constexpr float kListX = 100.f;
constexpr float kDriveX = 770.f, kDriveY = 189.f;

float RowY(int row) {
    return 228.f + 50.f * static_cast<float>(row) + 25.f;
}

std::vector<int> Slots(int first, int last, int step = 1) {
    std::vector<int> found;
    for (int s = first; s <= last; s += step)
        found.push_back(s);
    return found;
}

Bytes Select(int slot) {
    const auto m = sysex::BuildSelectPreset(std::uint8_t(slot));
    return Bytes(m.begin(), m.end());
}

class SearchTest : public PagesTest {
protected:
    TextEntryControl& Entry() { return *graphics->GetTextEntryControl(); }
    // Clicks into the field (unless it is open) and types text over what it held.
    void Search(const std::string& text) {
        if (!graphics->GetTextEntryControl() || !Entry().IsEditing())
            test::Click(*graphics, kFieldX, kFieldY);
        QLineEdit* editor = Entry().Editor();
        editor->selectAll();
        if (text.empty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, QString::fromStdString(text));
    }
    void PressInField(Qt::Key key) { QTest::keyClick(Entry().Editor(), key); }
    // Keys typed on the canvas, which has the keyboard focus.
    void Type(const char* keys) { QTest::keyClicks(graphics.get(), keys); }
    void Escape() { plugin->HandleEditorCommand(EditorCommand::CloseOverlay); }
    // The Select preset messages sent since mark (the link asks the pedal
    // other things meanwhile).
    std::vector<Bytes> SelectsSince(std::size_t mark) const {
        std::vector<Bytes> selects;
        for (const Bytes& m : SentSince(mark))
            if (m.size() == Select(0).size() && std::equal(m.begin(), m.end() - 2, Select(0).begin()))
                selects.push_back(m);
        return selects;
    }

    // The slots whose rows are drawn in the list, top to bottom.
    std::vector<int> VisibleSlots() const {
        std::vector<std::pair<float, int>> rows;
        for (int slot = 0; slot < 128; ++slot) {
            const Control* row = graphics->ControlByTag(ui::kTagPresetRowFirst + slot);
            const float top = row->GetRect().T;
            if (!row->IsHidden() && top >= 228.f && top < 1178.f) rows.emplace_back(top, slot);
        }
        std::sort(rows.begin(), rows.end());
        std::vector<int> found;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_FLOAT_EQ(rows[i].first, 228.f + 50.f * static_cast<float>(i)) << "rows follow each other";
            found.push_back(rows[i].second);
        }
        return found;
    }
    std::vector<int> SlotsUnderRows() const {
        std::vector<int> found;
        for (int row = 0; row < 19; ++row)
            if (const int slot = pages->SlotAtListRow(row); slot >= 0) found.push_back(slot);
        return found;
    }
    void RenamePresetOnPedal(int slot, const std::string& name) {
        auto& record = pedal.MutableState().presets[static_cast<std::size_t>(slot)];
        for (std::size_t i = 0; i < 32; ++i)
            record[sim::kPresetNameOffset + i] = static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
    }
};

std::vector<int> FirstRows(const std::vector<int>& found) {
    return std::vector<int>(found.begin(), found.begin() + std::min<std::ptrdiff_t>(19, std::ssize(found)));
}

TEST_F(SearchTest, TheListShowsTheRowsWhoseNamesHoldTheTypedText) {
    Connect();
    struct Case {
        const char* query;
        std::vector<int> found;
    };
    const Case cases[] = {
        {"lead", Slots(30, 39)},
        {"LeAd", Slots(30, 39)},     // case does not matter
        {"oost", Slots(6, 126, 10)}, // the middle of "Top Boost"
        {" plexi solo ", {97}},      // blanks around the text do not count
        {"xyz", {}},                 // nothing found: an empty list
        {"12", {}},                  // the number column is not the name
        {"", Slots(0, 127)},         // an empty field shows all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        Search(c.query);
        EXPECT_EQ(pages->Filter().Shown(), c.found);
        EXPECT_EQ(VisibleSlots(), FirstRows(c.found));
        EXPECT_EQ(SlotsUnderRows(), FirstRows(c.found));
    }
}

TEST_F(SearchTest, TheWheelAndTheScrollBarScrollOverTheMatchesOnly) {
    Connect();
    Search("cali"); // "Cali" and "Cali Metal": slots ending in 3 or 8, 25 of them
    PressInField(Qt::Key_Return);
    std::vector<int> cali;
    for (int s = 0; s < 128; ++s)
        if (s % 10 == 3 || s % 10 == 8) cali.push_back(s);
    ASSERT_EQ(cali.size(), 25u);
    auto rowsFrom = [&](std::size_t top) {
        return std::vector<int>(cali.begin() + static_cast<long>(top),
                                cali.begin() + static_cast<long>(top) + 19);
    };
    EXPECT_EQ(VisibleSlots(), rowsFrom(0));

    test::Wheel(*graphics, kListX, 600, -120); // three rows down
    EXPECT_EQ(VisibleSlots(), rowsFrom(3));
    test::Wheel(*graphics, kListX, 600, -120, Qt::ShiftModifier); // one more
    EXPECT_EQ(VisibleSlots(), rowsFrom(4));
    test::Wheel(*graphics, kListX, 600, -120); // stops where the last match fills the last row
    EXPECT_EQ(VisibleSlots(), rowsFrom(6));
    EXPECT_EQ(ParamInt(kParamScroll), 0) << "the scroll bar at its bottom";
    test::Wheel(*graphics, kListX, 600, -120);
    EXPECT_EQ(VisibleSlots(), rowsFrom(6));
    Frame(); // the scroll bar follows

    // The scroll bar's whole travel covers the matches.
    test::Press(*graphics, 280, 1160);
    test::DragTo(*graphics, 280, 100);
    test::Release(*graphics, 280, 100);
    EXPECT_EQ(VisibleSlots(), rowsFrom(0));
    test::Press(*graphics, 280, 240);
    test::DragTo(*graphics, 280, 700);
    const auto middle = VisibleSlots();
    EXPECT_EQ(middle.size(), 19u);
    EXPECT_TRUE(std::includes(cali.begin(), cali.end(), middle.begin(), middle.end()));
    test::DragTo(*graphics, 280, 1300);
    test::Release(*graphics, 280, 1300);
    EXPECT_EQ(VisibleSlots(), rowsFrom(6));
    // A wheel turn over the scroll bar moves by one preset found, either way.
    test::Wheel(*graphics, 280, 600, +120);
    EXPECT_EQ(VisibleSlots(), rowsFrom(5));
    test::Wheel(*graphics, 280, 600, +120);
    EXPECT_EQ(VisibleSlots(), rowsFrom(4));
    test::Wheel(*graphics, 280, 600, -120);
    EXPECT_EQ(VisibleSlots(), rowsFrom(5));
}

// The rows drawn in the selected colour.
std::vector<int> LitRows(const Canvas& graphics) {
    std::vector<int> lit;
    for (int slot = 0; slot < 128; ++slot)
        if (auto* row = dynamic_cast<TextControl*>(graphics.ControlByTag(ui::kTagPresetRowFirst + slot));
            row && row->GetStyle().colour == ui::kColourRowSelected)
            lit.push_back(slot);
    return lit;
}

TEST_F(SearchTest, AClickOnAFoundRowSelectsItsSlotAndTheListStaysPut) {
    Connect();
    Search("crunch"); // slots 20..29
    PressInField(Qt::Key_Return);
    const auto mark = Mark();
    test::Click(*graphics, kListX, RowY(2));
    ASSERT_EQ(SentSince(mark).size(), 1u);
    EXPECT_EQ(SentSince(mark)[0], Select(22));
    Pump(); // the pedal's answer
    Frame();
    EXPECT_EQ(plugin->CurrentPreset(), 22);
    EXPECT_EQ(LitRows(*graphics), std::vector<int>{22});
    EXPECT_EQ(VisibleSlots(), Slots(20, 29)) << "the answer does not scroll the found rows away";

    // The preset picked on the pedal itself is lit too, found or not.
    plugin->SelectPreset(95);
    Pump();
    Frame();
    EXPECT_EQ(LitRows(*graphics), std::vector<int>{95});
    EXPECT_EQ(VisibleSlots(), Slots(20, 29));
}

TEST_F(SearchTest, ANameChangedOnThePedalOrInTheLibraryIsSearchedAgain) {
    Connect();
    Search("lead");
    PressInField(Qt::Key_Return);
    RenamePresetOnPedal(50, "Lead Fifty");
    RenamePresetOnPedal(33, "Cali Heavy");
    for (int slot : {50, 33}) {
        plugin->SelectPreset(slot); // the answer's name goes into its row
        Pump();
        Frame();
    }
    std::vector<int> expected = Slots(30, 39);
    expected.erase(std::find(expected.begin(), expected.end(), 33));
    expected.push_back(50);
    EXPECT_EQ(VisibleSlots(), expected);

    // The rows labelled again from the library (which still holds the old
    // names of 33 and 50), on this thread: the idle step, asleep or not,
    // asks for the tick that searches again.
    RenamePresetOnPedal(60, "Lead Sixty");
    store.WritePresetFile(60, pedal.State().presets[60].data());
    plugin->LabelPresetsFromSlotFiles();
    EXPECT_TRUE(pages->IdleDisplayNeedsTicks());
    Frame();
    expected = Slots(30, 39);
    expected.push_back(60);
    EXPECT_EQ(VisibleSlots(), expected);
    EXPECT_FALSE(pages->IdleDisplayNeedsTicks());
}

TEST_F(SearchTest, DigitsTypedOnTheListJumpToThePresetNumberShown) {
    struct Case {
        const char* name;
        int patchOffset;
        const char* keys;
        double pauseMs; // after the keys, before the next tick
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"two digits, then the pause", 0, "12", 1100, {12}},
        {"numbers shown from 1", 1, "12", 1100, {11}},
        {"no third digit can follow 13", 0, "13", 0, {13}},
        {"the last preset shown from 1", 1, "128", 0, {127}},
        {"a digit past the largest starts anew", 0, "129", 1100, {12, 9}},
        {"0 is no preset when shown from 1", 1, "0", 1100, {}},
    };
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plugin->ApplyValue(kParamPatchOffset, c.patchOffset);
        test::Click(*graphics, 280, 240); // the scroll bar: the list has the focus
        Pump();
        Frame();
        const auto mark = Mark();
        Type(c.keys);
        now += c.pauseMs;
        Frame();
        std::vector<Bytes> expected;
        for (int slot : c.selected)
            expected.push_back(Select(slot));
        EXPECT_EQ(SelectsSince(mark), expected);
        Pump();
        Frame();
        if (!c.selected.empty()) {
            EXPECT_EQ(plugin->CurrentPreset(), c.selected.back());
            EXPECT_EQ(pages->SlotAtListRow(0), std::min(c.selected.back(), 109));
        }
        now += 2000;
    }
}

TEST_F(SearchTest, DigitsWaitForThePauseAndGoOnlyToTheList) {
    Connect();
    test::Click(*graphics, kDriveX, kDriveY); // a knob has the focus
    auto mark = Mark();
    Type("7");
    now += 1100;
    Frame();
    EXPECT_TRUE(SelectsSince(mark).empty()) << "digits away from the list do nothing";

    test::Click(*graphics, kListX, RowY(0));
    Pump();
    Frame();
    mark = Mark();
    Type("1");
    now += 500;
    Frame();
    EXPECT_TRUE(SelectsSince(mark).empty()) << "a second digit may still come";
    EXPECT_EQ(pages->SlotAtListRow(0), 1) << "the list shows it already";
    Type("2");
    now += 500;
    Frame();
    EXPECT_TRUE(SelectsSince(mark).empty()) << "and a third";
    EXPECT_EQ(pages->SlotAtListRow(0), 12);
    now += 600;
    Frame();
    EXPECT_EQ(SelectsSince(mark), std::vector<Bytes>{Select(12)});
}

TEST_F(SearchTest, ADigitJumpFromAnEditedPresetAsksFirstAndCancelStays) {
    Connect();
    test::Click(*graphics, kListX, RowY(0));
    Pump();
    Frame();
    test::Wheel(*graphics, kDriveX, kDriveY, 120); // an edit; the list keeps the focus
    Frame();
    ASSERT_TRUE(plugin->Flags().presetModified.load());
    platform.answer = AskResult::Cancel;
    const auto mark = Mark();
    Type("9");
    now += 1100;
    Frame();
    EXPECT_EQ(platform.asked, std::vector<std::string>{link::kTextPresetLeaveUnsaved});
    EXPECT_TRUE(SelectsSince(mark).empty());

    platform.asked.clear();
    platform.answer = AskResult::Discard;
    Type("9");
    now += 1100;
    Frame();
    EXPECT_EQ(platform.asked.size(), 1u) << "asked once, with the first digit";
    EXPECT_EQ(SelectsSince(mark), std::vector<Bytes>{Select(9)});
}

TEST_F(SearchTest, ADigitJumpToAPresetTheSearchLeavesOutEndsTheSearch) {
    Connect();
    Search("lead");
    PressInField(Qt::Key_Return);
    const auto mark = Mark();
    Type("35"); // found: the search stays
    EXPECT_TRUE(pages->Filter().Active());
    now += 1100;
    Frame();
    Pump();
    Frame();
    EXPECT_EQ(plugin->CurrentPreset(), 35);
    Type("5");
    EXPECT_TRUE(pages->Filter().Active()) << "not before the number is complete";
    now += 1100;
    Frame();
    EXPECT_FALSE(pages->Filter().Active());
    EXPECT_EQ(Text(ui::kTagPresetSearch), "");
    EXPECT_EQ(SelectsSince(mark), (std::vector<Bytes>{Select(35), Select(5)}));
    EXPECT_EQ(pages->SlotAtListRow(0), 5);
}

TEST_F(SearchTest, EscapeEmptiesTheSearchFromTheFieldOrTheListButNotFromElsewhere) {
    Connect();
    // While typing in the field.
    Search("lead");
    PressInField(Qt::Key_Escape);
    EXPECT_FALSE(Entry().IsEditing());
    EXPECT_FALSE(pages->Filter().Active());
    EXPECT_EQ(Text(ui::kTagPresetSearch), "");
    EXPECT_EQ(VisibleSlots().size(), 19u);

    // Kept with Enter, then Escape on the list.
    Search("lead");
    PressInField(Qt::Key_Return);
    EXPECT_EQ(Text(ui::kTagPresetSearch), "lead");
    test::Wheel(*graphics, kListX, 600, -120);
    test::Click(*graphics, 280, 240);
    Escape();
    EXPECT_FALSE(pages->Filter().Active());
    EXPECT_EQ(pages->Filter().Shown().size(), 128u);

    // With the focus on a knob Escape leaves the search alone.
    Search("lead");
    PressInField(Qt::Key_Return);
    test::Click(*graphics, kDriveX, kDriveY);
    Escape();
    EXPECT_TRUE(pages->Filter().Active());
    EXPECT_EQ(VisibleSlots(), Slots(30, 39));
}

// In a window on screen: after Enter in the field the keyboard goes back to
// the canvas, so digits typed next reach the list.
TEST_F(SearchTest, AfterEnterTheKeysGoToTheListAgain) {
    Connect();
    graphics->show();
    graphics->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(graphics.get()));
    Search("lead");
    Entry().Editor()->setFocus();
    ASSERT_TRUE(Entry().Editor()->hasFocus());
    PressInField(Qt::Key_Return);
    EXPECT_TRUE(graphics->hasFocus());
    const auto mark = Mark();
    QTest::keyClicks(QApplication::focusWidget(), "34");
    EXPECT_EQ(SelectsSince(mark), std::vector<Bytes>{Select(34)});
}

// What the field draws: a hint while empty, the text typed otherwise, and the
// hint again once Escape has emptied it. The canvas with a search on is kept
// as preset-search.png beside the test binary.
TEST_F(SearchTest, TheFieldShowsItsHintUntilTextIsTyped) {
    Connect();
    graphics->SetCanvasScale(1920, 1200, 1.f);
    const QRect field(15, 198, 235, 26);
    const QImage empty = graphics->RenderToImage().copy(field);
    Search("cali");
    PressInField(Qt::Key_Return);
    const QImage shot = graphics->RenderToImage();
    shot.save(QString(TOLVANE_TEST_OUTPUT_DIR) + "/preset-search.png");
    EXPECT_NE(shot.copy(field), empty);
    test::Click(*graphics, kListX, RowY(0));
    Escape();
    EXPECT_EQ(graphics->RenderToImage().copy(field), empty);
}

} // namespace
} // namespace tolvane::testing
