// COMPARE plays the stored preset on the pedal in place of the edit and
// brings the edit back; DIFFERENCES lists what tells the two apart. The edit
// kept aside is never lost silently: leaving asks, and a save stores it.

#include "PagesFixture.h"

#include "device/LinkTags.h"
#include "protocol/SysexBuilders.h"
#include "protocol/SysexConstants.h"
#include "sim/model/PedalState.h"
#include "toolkit/VectorControls.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tolvane::testing {
namespace {

constexpr float kDriveX = 770.f, kDriveY = 189.f; // the pedal's DRIVE knob
constexpr float kCompareX = 1140.f, kDifferencesX = 1300.f, kHeaderY = 40.f;
constexpr float kUpX = 1490.f, kSwitchY = 520.f;
constexpr float kSaveX = 885.f, kSaveY = 330.f; // the pedal's SAVE button

class CompareTest : public PagesTest {
protected:
    explicit CompareTest(bool presetFiles = false) : PagesTest(presetFiles) {}
    void Edit() {
        plugin->SelectPreset(10);
        Pump();
        Frame();
        test::Wheel(*graphics, kDriveX, kDriveY, 120);
        test::Wheel(*graphics, kDriveX, kDriveY, 120);
        Pump();
        ASSERT_TRUE(plugin->Flags().presetModified.load());
        edited = ParamInt(kParamDrive);
        ASSERT_NE(edited, StoredDrive());
    }
    void Click(float x) {
        ClickButton(x, kHeaderY);
        Pump();
        Frame();
    }
    int StoredDrive(int slot = 10) const {
        return pedal.State().presets[static_cast<std::size_t>(slot)][sim::kPresetValuesOffset + kParamDrive];
    }
    int PlayedDrive() const { return pedal.State().editBuffer[sim::kPresetValuesOffset + kParamDrive]; }
    bool Lit() const {
        const auto* b =
            dynamic_cast<const VectorButtonControl*>(graphics->ControlByTag(ui::kTagCompareButton));
        return b && b->GetStyle().colours[kForeground] == Colour{255, 51, 255, 255};
    }
    int edited = 0;
};

// On: the pedal plays the stored DRIVE, the knob shows it, the switch is
// lit. Off: the edit is played and shown again, still unsaved.
TEST_F(CompareTest, CompareSwitchesThePedalBetweenTheStoredPresetAndTheEdit) {
    Connect();
    Edit();
    Click(kCompareX);
    EXPECT_TRUE(plugin->Comparing());
    EXPECT_TRUE(Lit());
    EXPECT_EQ(PlayedDrive(), StoredDrive());
    EXPECT_EQ(ParamInt(kParamDrive), StoredDrive()) << "the screen shows what the pedal plays";

    Click(kCompareX);
    EXPECT_FALSE(plugin->Comparing());
    EXPECT_FALSE(Lit());
    EXPECT_EQ(PlayedDrive(), edited);
    EXPECT_EQ(ParamInt(kParamDrive), edited);
    EXPECT_TRUE(plugin->Flags().presetModified.load());
    EXPECT_NE(StoredDrive(), edited) << "nothing was stored";
}

// Without an edit there is nothing to compare: nothing is sent.
TEST_F(CompareTest, WithoutAnEditCompareSendsNothing) {
    Connect();
    plugin->SelectPreset(10);
    Pump();
    Frame();
    const auto mark = Mark();
    Click(kCompareX);
    EXPECT_FALSE(plugin->Comparing());
    EXPECT_TRUE(SentSince(mark).empty());
}

// While comparing, the kept edit is what a save stores, by the SAVE button
// (pressed twice) or by the question on leaving; Cancel keeps comparing.
TEST_F(CompareTest, WhatIsSavedWhileComparingIsTheEdit) {
    Connect();
    Edit();
    Click(kCompareX);
    ASSERT_EQ(PlayedDrive(), StoredDrive());
    test::Click(*graphics, kSaveX, kSaveY);
    test::Click(*graphics, kSaveX, kSaveY);
    Pump();
    Frame();
    EXPECT_EQ(StoredDrive(), edited) << "the SAVE button stored the edit";
    EXPECT_FALSE(plugin->Comparing());

    Edit();
    Click(kCompareX);
    platform.asked.clear();
    platform.answer = AskResult::Cancel;
    test::Click(*graphics, kUpX, kSwitchY);
    Pump();
    Frame();
    EXPECT_EQ(platform.asked, std::vector<std::string>{link::kTextPresetLeaveUnsaved}) << "leaving asks";
    EXPECT_TRUE(plugin->Comparing());
    EXPECT_EQ(plugin->CurrentPreset(), 10);

    platform.answer = AskResult::Save;
    test::Click(*graphics, kUpX, kSwitchY);
    Pump();
    Frame();
    EXPECT_EQ(StoredDrive(10), edited) << "the question's Save stored the edit";
    EXPECT_EQ(plugin->CurrentPreset(), 11);
    EXPECT_FALSE(plugin->Comparing());
    EXPECT_FALSE(Lit()) << "the arriving preset ended the comparison";
}

// DIFFERENCES lists the edited DRIVE with the stored and the edited value;
// Escape closes the view.
TEST_F(CompareTest, DifferencesListWhatTheEditChanged) {
    Connect();
    Edit();
    Click(kDifferencesX);
    ASSERT_FALSE(Hidden(ui::kTagDifferencesTitle));
    EXPECT_NE(Text(ui::kTagDifferencesTitle).find("1 difference"), std::string::npos)
        << Text(ui::kTagDifferencesTitle);
    EXPECT_EQ(Text(ui::kTagDifferenceRowFirst),
              "Drive:  " + std::to_string(StoredDrive()) + "  \u2192  " + std::to_string(edited));
    EXPECT_EQ(Text(ui::kTagDifferenceRowFirst + 1), "");
    EXPECT_TRUE(plugin->HandleEditorCommand(EditorCommand::CloseOverlay));
    EXPECT_TRUE(Hidden(ui::kTagDifferencesTitle));
}

// A preset file loaded while comparing replaces the kept edit: it asks first,
// as for an edit being played, and ends the comparison, so that switching
// COMPARE off later cannot bring the edit back over the file's values.
class CompareWithFilesTest : public CompareTest {
protected:
    CompareWithFilesTest() : CompareTest(true) {}
};

TEST_F(CompareWithFilesTest, APresetFileLoadedWhileComparingAsksAndEndsTheComparison) {
    Connect();
    plugin->SelectPreset(20);
    Pump();
    Frame();
    const std::string path = (folder.Path() / "Twenty.dvp").string();
    platform.file = path;
    plugin->HandleEditorCommand(EditorCommand::ExportPresetFile);
    ASSERT_TRUE(std::filesystem::exists(path));

    Edit();
    Click(kCompareX);
    ASSERT_TRUE(plugin->Comparing());
    platform.asked.clear();
    platform.answer = AskResult::Cancel;
    plugin->HandleEditorCommand(EditorCommand::ImportPresetFile);
    Pump();
    Frame();
    const std::vector<std::string> asked{"file:dvp", link::kTextPresetNotSaved};
    EXPECT_EQ(platform.asked, asked);
    EXPECT_TRUE(plugin->Comparing()) << "Cancel keeps comparing";

    platform.asked.clear();
    platform.answer = AskResult::Ok;
    plugin->HandleEditorCommand(EditorCommand::ImportPresetFile);
    for (int i = 0; i < 50; ++i)
        Tick();
    Frame();
    EXPECT_EQ(platform.asked, asked);
    EXPECT_FALSE(plugin->Comparing());
    EXPECT_FALSE(Lit()) << "the switch shows the comparison ended";
    const int fileDrive = pedal.State().presets[20][sim::kPresetValuesOffset + kParamDrive];
    EXPECT_EQ(PlayedDrive(), fileDrive);
    EXPECT_EQ(ParamInt(kParamDrive), fileDrive);
    EXPECT_EQ(StoredDrive(10), fileDrive) << "the file was stored into preset 10";
}

} // namespace
} // namespace tolvane::testing
