// Buttons, switches, the number box, and text entry: when their actions run.

#include "Fixtures.h"

#include "toolkit/BitmapControls.h"
#include "toolkit/TextControls.h"
#include "toolkit/TextEntryControl.h"
#include "toolkit/VectorControls.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tolvane::test {
namespace {

// The strip holds two frames, and the control's rect, 30 by 20 from its corner at 10,10, is one
// frame. The value picks which frame is drawn.
TEST(BitmapButton, ActsOnPressAndOnReleaseAndDrawsTheFrameOfItsValue) {
    UiFixture f;
    std::vector<bool> pressedAtAction;
    auto* button =
        f.ui->AddControl(std::make_unique<BitmapButtonControl>(10, 10, f.ui->LoadBitmap("button.png", 2)));
    button->SetOnAction(
        [&](Control* c) { pressedAtAction.push_back(static_cast<BitmapButtonControl*>(c)->IsPressed()); });
    EXPECT_EQ(button->GetRect(), Rect(10, 10, 40, 30));

    Click(*f.ui, 20, 20);
    // One click runs the action twice: first on the press, while pressed, then on the release, no
    // longer pressed.
    EXPECT_EQ(pressedAtAction, (std::vector<bool>{true, false}));
    // The button never changes its own value; the page does.
    EXPECT_EQ(button->GetValue(), 0.0);
    // At value 0 the point 20,20 shows frame 0, drawn red. After the delegate sets 1.0, it shows
    // frame 1, green.
    EXPECT_EQ(QColor(f.ui->RenderToImage().pixel(20, 20)), QColor(Qt::red));
    button->SetValueFromDelegate(1.0);
    EXPECT_EQ(QColor(f.ui->RenderToImage().pixel(20, 20)), QColor(Qt::green));
}

TEST(VectorButton, ActsOnlyWhenItsHundredMillisecondSplashEnds) {
    UiFixture f;
    int done = 0;
    auto* button = f.ui->AddControl(std::make_unique<VectorButtonControl>(
        Rect(0, 0, 100, 40), "OK", VectorStyle{}, [&](Control*) { ++done; }));
    Press(*f.ui, 50, 20);
    Release(*f.ui, 50, 20);
    EXPECT_EQ(button->GetValue(), 1.0);
    EXPECT_EQ(done, 0);
    f.Advance(60);
    EXPECT_EQ(done, 0);
    // 60 plus 39 is 99 ms after the release, still one short of the splash's end.
    f.Advance(39);
    EXPECT_EQ(done, 0);
    // At exactly 100 ms the action runs once, and the value falls back to 0.
    f.Advance(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(button->GetValue(), 0.0);
    EXPECT_FALSE(button->IsAnimating());
    f.Advance(500);
    EXPECT_EQ(done, 1);
}

TEST(SlideSwitch, ClickTogglesAndTellsThePlugIn) {
    UiFixture f;
    auto* sw = f.ui->AddControl(std::make_unique<VectorSlideSwitchControl>(Rect(0, 0, 80, 40), kSteps));
    // A click turns the switch on, and the plug-in's kSteps then reads 10. The second click
    // returns both to 0.
    Click(*f.ui, 40, 20);
    EXPECT_EQ(sw->GetValue(), 1.0);
    EXPECT_EQ(f.delegate.params.GetParam(kSteps)->Int(), 10);
    Click(*f.ui, 40, 20);
    EXPECT_EQ(sw->GetValue(), 0.0);
    EXPECT_EQ(f.delegate.params.GetParam(kSteps)->Int(), 0);
}

TEST(NumberBox, DragAndWheelChangeTheNumberWithinItsOwnRange) {
    UiFixture f;
    int actions = 0;
    auto* box = f.ui->AddControl(std::make_unique<VectorNumberBoxControl>(
        Rect(0, 0, 100, 40), kNoParam, [&](Control*) { ++actions; }, "", VectorStyle{}, 50, 1, 60));
    EXPECT_EQ(box->DisplayText(), "50");

    Press(*f.ui, 50, 20);
    DragTo(*f.ui, 50, 15); // up 5 units: +5
    EXPECT_DOUBLE_EQ(box->GetRealValue(), 55.0);
    // Shift cuts the drag's effect to a tenth: 10 units up adds 1, from 55 to 56.
    DragTo(*f.ui, 50, 5, Qt::ShiftModifier); // up 10 units fine: +1
    EXPECT_NEAR(box->GetRealValue(), 56.0, 1e-9);
    // This move would carry the number far past 60, so it stops at 60.
    DragTo(*f.ui, 50, -100); // far up: clamped to its maximum
    EXPECT_DOUBLE_EQ(box->GetRealValue(), 60.0);
    Release(*f.ui, 50, -100);

    // One notch with a negative delta lowers the number by 1, from 60 to 59.
    Wheel(*f.ui, 50, 20, -120);
    EXPECT_DOUBLE_EQ(box->GetRealValue(), 59.0);
    // With Control held, one notch adds only 0.1, giving 59.1, yet the shown text stays 59.
    Wheel(*f.ui, 50, 20, 120, Qt::ControlModifier);
    EXPECT_NEAR(box->GetRealValue(), 59.1, 1e-9);
    EXPECT_EQ(box->DisplayText(), "59");
    // Five actions: one for each of the three drags and one for each of the two wheel notches. The
    // press and the release add none.
    EXPECT_EQ(actions, 5);
}

TEST(NumberBox, DoubleClickOnTheNumberTypesANewOneClamped) {
    UiFixture f;
    auto* box = f.ui->AddControl(std::make_unique<VectorNumberBoxControl>(
        Rect(0, 0, 100, 40), kNoParam, nullptr, "", VectorStyle{}, 50, 1, 60));
    // A double click opens the shared text entry on the number, filled with the shown text.
    DoubleClick(*f.ui, 50, 20);
    TextEntryControl* entry = f.ui->GetTextEntryControl();
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->IsEditing());
    EXPECT_EQ(entry->Editor()->text(), "50");
    entry->Editor()->setText("75");
    // Return commits 75, which is above the maximum, so the box takes 60 and the editor closes.
    QTest::keyClick(entry->Editor(), Qt::Key_Return);
    EXPECT_FALSE(entry->IsEditing());
    EXPECT_DOUBLE_EQ(box->GetRealValue(), 60.0);
}

TEST(EditableText, CommitStoresTheTextAndRunsTheActionOnceEscapeCancels) {
    UiFixture f;
    std::vector<std::string> seen;
    auto* text = f.ui->AddControl(std::make_unique<EditableTextControl>(Rect(20, 120, 260, 144), "Old name"));
    // Records the string at the moment the action runs, which shows that the commit is stored
    // before the action.
    text->SetOnAction([&](Control* c) { seen.push_back(static_cast<TextControl*>(c)->GetStr()); });

    Click(*f.ui, 100, 130);
    QLineEdit* editor = f.ui->GetTextEntryControl()->Editor();
    EXPECT_EQ(editor->text(), "Old name");
    editor->clear();
    QTest::keyClicks(editor, "Clean Lead");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(text->GetStr(), "Clean Lead");
    // The commit runs the action exactly once.
    EXPECT_EQ(seen, (std::vector<std::string>{"Clean Lead"}));

    Click(*f.ui, 100, 130);
    QTest::keyClicks(editor, "discarded");
    // Escape closes the editor, keeps the earlier string and runs no action.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(f.ui->GetTextEntryControl()->IsEditing());
    EXPECT_EQ(text->GetStr(), "Clean Lead");
    EXPECT_EQ(seen.size(), 1u);
}

// The in-place editor is a whole line of its font high and shows a long
// name from its first letter.
TEST(EditableText, EditorShowsTheWholeLineFromTheStart) {
    UiFixture f;
    TextStyle style;
    style.size = 24;
    f.ui->AddControl(std::make_unique<EditableTextControl>(
        Rect(20, 120, 260, 144), "A preset name much longer than its field", style));
    Click(*f.ui, 100, 130);
    QLineEdit* editor = f.ui->GetTextEntryControl()->Editor();
    // The cursor at 0 with all the text selected means the editor shows the start of a name longer
    // than its field.
    EXPECT_EQ(editor->cursorPosition(), 0);
    EXPECT_EQ(editor->selectedText(), editor->text());
    // The editor is at least one line of its size-24 font tall, even though the control's rect is
    // only 24 units high.
    EXPECT_GE(editor->height(), QFontMetrics(editor->font()).height());
}

TEST(UrlControl, OpensTheLinkOnlyWhenOnlineAndMarksItselfClicked) {
    UiFixture f;
    auto* link =
        f.ui->AddControl(std::make_unique<UrlControl>(Rect(0, 0, 200, 30), "site", "https://example.org"));
    // Offline, a click opens nothing but still marks the link as clicked.
    f.platform.online = false;
    Click(*f.ui, 10, 10);
    EXPECT_TRUE(f.platform.opened.empty());
    EXPECT_TRUE(link->IsClicked());
    f.platform.online = true;
    Click(*f.ui, 10, 10);
    EXPECT_EQ(f.platform.opened, (std::vector<std::string>{"https://example.org"}));
    EXPECT_TRUE(f.platform.asked.empty());
    // The system could not open it: the user is told, with the address.
    f.platform.opens = false;
    Click(*f.ui, 10, 10);
    EXPECT_EQ(
        f.platform.asked,
        (std::vector<std::string>{"The web page could not be opened. Its address is:\nhttps://example.org"}));
}

} // namespace
} // namespace tolvane::test
