// COMPARE and DIFFERENCES, beside the status box: hearing the stored preset
// against the edit, and the list of the parameters that tell them apart (or
// tell apart two presets marked in the list).

#include "device/SlotWrites.h"
#include "device/Tolvane.h"
#include "toolkit/Canvas.h"
#include "toolkit/TextControls.h"
#include "toolkit/VectorControls.h"
#include "ui/EditorUi.h"
#include "ui/PageBuilder.h"
#include "ui/PageStyles.h"
#include "ui/PresetLibrarian.h"
#include "ui/PresetSheet.h"

#include <cstdio>

namespace tolvane::ui {
namespace {

// The backdrop button below is given this whole area, so a click anywhere closes the open view.
constexpr Rect kWholeCanvas{0, 0, 1920, 1200};
constexpr Rect kCompareButton{1075, 18, 1205, 63};
constexpr Rect kDifferencesButton{1215, 18, 1385, 63};
// Left of the response graph, which draws above what is added after it.
constexpr Rect kPanel{290, 110, 1150, 1150};
constexpr float kRowTop = 210.f;
constexpr float kRowHeight = 40.f;
// Rows fill the left column first and then the right, each column holding half of kDifferenceRows.
constexpr int kRowsPerColumn = kDifferenceRows / 2;

// The switch lit while the pedal plays the stored preset, as a section's tab.
VectorStyle CompareStyle(bool lit) {
    // Lit replaces both the face and the pressed colour, so the button looks the same pressed or
    // not while the pedal plays the stored preset.
    const VectorStyle off = MakePageStyles().ButtonAt(15);
    constexpr Colour kLit{255, 51, 255, 255};
    return lit ? off.WithColour(kForeground, kLit).WithColour(kPressed, kLit) : off;
}

std::string ParamName(Tolvane& plugin, int index) {
    const Param* p = plugin.GetParam(index);
    // A parameter that cannot be found is named by its index, so its row still reads sensibly.
    return p ? std::string(p->Name()) : std::to_string(index);
}

} // namespace

void AddCompare(PageBuilder& b) {
    b.Button(
        kCompareButton, "COMPARE", CompareStyle(false), kGroupMain, [](EditorUi& u) { u.CompareButton(); },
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
    // Each column gets half of the panel width less 30 margins on both sides and a 20 gap: (860 -
    // 80) / 2 = 390 units.
    const float column = (kPanel.W() - 80.f) / 2.f;
    for (int i = 0; i < kDifferenceRows; ++i) {
        const float x = kPanel.L + 30.f + (i < kRowsPerColumn ? 0.f : column + 20.f);
        // The modulo restarts y at kRowTop for the right column.
        const float y = kRowTop + static_cast<float>(i % kRowsPerColumn) * kRowHeight;
        b.Text({x, y, x + column, y + kRowHeight}, "", row, group, kTagDifferenceRowFirst + i);
    }
    // The view stays hidden until FillDifferences shows the group.
    b.g.HideGroup(group);
}

void EditorUi::CompareButton() {
    plugin_.SetComparing(!plugin_.Comparing());
    // The button is updated at once rather than at the next idle step.
    ShowCompareState();
}

// Called at every idle step: the control is looked up only on a change.
void EditorUi::ShowCompareState() {
    const bool lit = plugin_.Comparing();
    // compareLit_ changes only once the button is found, so a missing button is looked up again at
    // the next idle step.
    if (lit == compareLit_) return;
    auto* button = dynamic_cast<VectorButtonControl*>(ByTag(kTagCompareButton));
    if (!button) return;
    compareLit_ = lit;
    button->SetStyle(CompareStyle(lit));
    button->MarkDirty(false);
}

void EditorUi::ShowDifferences() {
    Canvas* g = canvas_.load();
    if (!g) return;
    // Two presets marked in the list are compared with each other.
    if (librarian_ && librarian_->Marked().size() == 2) {
        ShowPresetDifferences(librarian_->Marked()[0], librarian_->Marked()[1]);
        return;
    }
    const auto edit = plugin_.EditValues();
    const auto& stored = plugin_.StoredValues();
    // The edit is the first side and the stored preset the second, so each row reads stored value
    // → edit value.
    const auto differences =
        PresetDifferences([&](int i) { return edit[static_cast<std::size_t>(i)]; },
                          [&](int i) { return static_cast<int>(stored[static_cast<std::size_t>(i)].load()); },
                          [this](int i) { return ParamName(plugin_, i); });
    char title[96];
    // The preset number is PatchOffset plus the current preset, with two digits. "difference"
    // takes an s unless the count is 1.
    std::snprintf(title, sizeof title, "Edit against the stored preset %02d: %zu difference%s",
                  plugin_.PatchOffset() + plugin_.CurrentPreset(), differences.size(),
                  differences.size() == 1 ? "" : "s");
    FillDifferences(differences.empty() ? "The edit is the stored preset: no differences" : title,
                    differences);
}

void EditorUi::ShowPresetDifferences(int from, int to) {
    const int offset = plugin_.PatchOffset();
    const auto a = plugin_.CachedPresetRecord(from);
    const auto b = plugin_.CachedPresetRecord(to);
    char title[96];
    // The title names the missing record, which is from when both are missing, and an empty list
    // clears every row.
    if (!a || !b) {
        std::snprintf(title, sizeof title, "The preset %02d is not in the library yet",
                      offset + (a ? to : from));
        FillDifferences(title, {});
        return;
    }
    const auto value = [](const PresetRecord& r, int i) {
        return static_cast<int>(r[record::kValues + static_cast<std::size_t>(i)]);
    };
    const auto differences =
        PresetDifferences([&](int i) { return value(*b, i); }, [&](int i) { return value(*a, i); },
                          [this](int i) { return ParamName(plugin_, i); });
    if (differences.empty())
        std::snprintf(title, sizeof title, "Presets %02d and %02d sound the same: no differences",
                      offset + from, offset + to);
    else
        std::snprintf(title, sizeof title, "Preset %02d \u2192 preset %02d: %zu difference%s", offset + from,
                      offset + to, differences.size(), differences.size() == 1 ? "" : "s");
    FillDifferences(title, differences);
}

// Each row reads "name:  second  \u2192  first"; past the last row, how many more.
void EditorUi::FillDifferences(const std::string& title, const std::vector<PresetDifference>& differences) {
    Canvas* g = canvas_.load();
    if (!g) return;
    SetText(kTagDifferencesTitle, title);
    for (int i = 0; i < kDifferenceRows; ++i) {
        std::string text;
        const bool more = static_cast<int>(differences.size()) > kDifferenceRows;
        if (more && i == kDifferenceRows - 1) {
            // With more differences than rows, the last row counts the rest. For example, 30
            // differences over 20 rows show 19 rows and "... and 11 more".
            text = "... and " + std::to_string(differences.size() - kDifferenceRows + 1) + " more";
        } else if (i < static_cast<int>(differences.size())) {
            const PresetDifference& d = differences[static_cast<std::size_t>(i)];
            text = d.name + ":  " + d.second + "  \u2192  " + d.first;
        }
        // Every row is written, empty ones with an empty string, so rows left over from a longer
        // earlier list are cleared.
        SetText(kTagDifferenceRowFirst + i, text);
    }
    g->ShowGroup(kGroupDifferences);
}

} // namespace tolvane::ui
