// COMPARE and DIFFERENCES, beside the status box: hearing the stored preset
// against the edit, and the list of the parameters that tell them apart.

#include "device/Tolvane.h"
#include "toolkit/Canvas.h"
#include "toolkit/TextControls.h"
#include "toolkit/VectorControls.h"
#include "ui/EditorUi.h"
#include "ui/PageBuilder.h"
#include "ui/PageStyles.h"
#include "ui/PresetSheet.h"

#include <cstdio>

namespace tolvane::ui {
namespace {

constexpr Rect kWholeCanvas{0, 0, 1920, 1200};
constexpr Rect kCompareButton{1075, 18, 1205, 63};
constexpr Rect kDifferencesButton{1215, 18, 1385, 63};
// Left of the response graph, which draws above what is added after it.
constexpr Rect kPanel{290, 110, 1150, 1150};
constexpr float kRowTop = 210.f;
constexpr float kRowHeight = 40.f;
constexpr int kRowsPerColumn = kDifferenceRows / 2;

// The switch lit while the pedal plays the stored preset, as a section's tab.
VectorStyle CompareStyle(bool lit) {
    const VectorStyle off = MakePageStyles().ButtonAt(15);
    constexpr Colour kLit{255, 51, 255, 255};
    return lit ? off.WithColour(kForeground, kLit).WithColour(kPressed, kLit) : off;
}

std::string ParamName(Tolvane& plugin, int index) {
    const Param* p = plugin.GetParam(index);
    return p ? std::string(p->Name()) : std::to_string(index);
}

} // namespace

void AddCompare(PageBuilder& b) {
    b.Button(kCompareButton, "COMPARE", CompareStyle(false), kGroupMain, [](EditorUi& u) { u.CompareButton(); },
             kTagCompareButton);
    b.Button(kDifferencesButton, "DIFFERENCES", b.styles.ButtonAt(15), kGroupMain,
             [](EditorUi& u) { u.ShowDifferences(); });

    const char* group = kGroupDifferences;
    // A click anywhere closes the view, as the About page.
    b.Button(kWholeCanvas, "", b.styles.backdrop, group, [](EditorUi& u) {
        if (Canvas* g = u.Graphics()) g->HideGroup(kGroupDifferences);
    });
    b.g.AddControl(std::make_unique<PanelControl>(kPanel, Colour{250, 24, 24, 24}), kNoTag, group);
    b.Text({kPanel.L + 30, kPanel.T + 20, kPanel.R - 30, kPanel.T + 90}, "",
           b.styles.panelText.WithSize(30).WithAlign(HAlign::Near).WithVAlign(VAlign::Middle), group,
           kTagDifferencesTitle);
    const TextStyle row = b.styles.panelText.WithSize(20).WithAlign(HAlign::Near).WithVAlign(VAlign::Middle);
    const float column = (kPanel.W() - 80.f) / 2.f;
    for (int i = 0; i < kDifferenceRows; ++i) {
        const float x = kPanel.L + 30.f + (i < kRowsPerColumn ? 0.f : column + 20.f);
        const float y = kRowTop + static_cast<float>(i % kRowsPerColumn) * kRowHeight;
        b.Text({x, y, x + column, y + kRowHeight}, "", row, group, kTagDifferenceRowFirst + i);
    }
    b.g.HideGroup(group);
}

void EditorUi::CompareButton() {
    plugin_.SetComparing(!plugin_.Comparing());
    ShowCompareState();
}

void EditorUi::ShowCompareState() {
    auto* button = dynamic_cast<VectorButtonControl*>(ByTag(kTagCompareButton));
    if (!button) return;
    const bool lit = plugin_.Comparing();
    if (lit == compareLit_) return;
    compareLit_ = lit;
    button->SetStyle(CompareStyle(lit));
    button->MarkDirty(false);
}

void EditorUi::ShowDifferences() {
    Canvas* g = canvas_.load();
    if (!g) return;
    const auto edit = plugin_.EditValues();
    const auto& stored = plugin_.StoredValues();
    const auto differences = PresetDifferences(
        [&](int i) { return edit[static_cast<std::size_t>(i)]; },
        [&](int i) { return static_cast<int>(stored[static_cast<std::size_t>(i)].load()); },
        [this](int i) { return ParamName(plugin_, i); });

    char title[96];
    std::snprintf(title, sizeof title, "Edit against the stored preset %02d: %zu difference%s",
                  plugin_.PatchOffset() + plugin_.CurrentPreset(), differences.size(),
                  differences.size() == 1 ? "" : "s");
    SetText(kTagDifferencesTitle, differences.empty() ? "The edit is the stored preset: no differences" : title);
    for (int i = 0; i < kDifferenceRows; ++i) {
        std::string text;
        if (i < static_cast<int>(differences.size())) {
            const PresetDifference& d = differences[static_cast<std::size_t>(i)];
            text = d.name + ":  " + d.second + "  \u2192  " + d.first;
        } else if (i == kDifferenceRows - 1 && static_cast<int>(differences.size()) > kDifferenceRows) {
            text = "... and " + std::to_string(differences.size() - kDifferenceRows + 1) + " more";
        }
        SetText(kTagDifferenceRowFirst + i, text);
    }
    g->ShowGroup(kGroupDifferences);
}

} // namespace tolvane::ui
