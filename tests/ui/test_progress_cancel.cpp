// The progress panel's CANCEL: shown with the backup transfers only, inside
// the panel, and pressing it stops the transfer, with its message coming
// after the press rather than under it.

#include "PagesFixture.h"
#include "ui/PageTags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tolvane::testing {
namespace {

class ProgressCancel : public PagesTest {
protected:
    ProgressCancel() : PagesTest(true) {}

    Control* CancelButton() const {
        Control* button = nullptr;
        graphics->ForEachInGroup(ui::kGroupProgressCancel, [&](Control& c) { button = &c; });
        return button;
    }
    bool Asked(const std::string& prefix) const {
        return std::any_of(platform.asked.begin(), platform.asked.end(),
                           [&](const std::string& a) { return a.rfind(prefix, 0) == 0; });
    }
};

TEST_F(ProgressCancel, PressingItStopsAnExportAndNoFileIsLeft) {
    Connect();
    // The preset load of the connection showed the panel without it.
    EXPECT_TRUE(GroupHidden(ui::kGroupProgressCancel));
    const Control* button = CancelButton();
    ASSERT_NE(button, nullptr);
    const Rect panel{850, 400, 1250, 800};
    const Rect r = button->GetRect();
    EXPECT_TRUE(r.L >= panel.L && r.T >= panel.T && r.R <= panel.R && r.B <= panel.B);

    const std::string path = (folder.Path() / "all.dvb").string();
    platform.file = path;
    plugin->HandleMenuCommand(MenuCommand::ExportAllPresets);
    Tick(10);
    Frame();
    ASSERT_TRUE(plugin->Wiring()->Backup().ExportActive());
    ASSERT_TRUE(GroupShown(ui::kGroupProgress));
    ASSERT_TRUE(GroupShown(ui::kGroupProgressCancel));
    // For a look at the panel with its button.
    graphics->RenderToImage().save(QString(TOLVANE_TEST_OUTPUT_DIR) + "/progress-cancel.png");

    ClickButton(r.MW(), r.MH());
    EXPECT_FALSE(plugin->Wiring()->Backup().ExportActive());
    EXPECT_FALSE(Asked("Export All cancelled.")) << "no message box under the press";
    Frame();
    EXPECT_TRUE(GroupHidden(ui::kGroupProgress));
    EXPECT_TRUE(GroupHidden(ui::kGroupProgressCancel));
    plugin->OnIdle();
    EXPECT_TRUE(Asked("Export All cancelled."));
    Tick(5);
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace tolvane::testing
