// The preset list's search and its keys: the rows shown for the search
// field's text (again whenever a row's name changes), digits typed on the
// list jumping to a preset number, and Escape emptying the search.

#include "ui/EditorUi.h"

#include "device/Tolvane.h"
#include "toolkit/Canvas.h"
#include "toolkit/MouseModifiers.h"
#include "toolkit/TextControls.h"
#include "toolkit/TextEntryControl.h"
#include "ui/InvisibleSelectControl.h"
#include "ui/PresetSearchField.h"

#include <algorithm>

namespace tolvane::ui {

std::vector<std::string> EditorUi::RowTexts() const {
    std::vector<std::string> texts(kPresetSlotCount);
    for (int i = 0; i < kPresetSlotCount; ++i)
        if (const TextControl* row = controls.presetRows[i])
            texts[static_cast<std::size_t>(i)] = row->GetStr();
    return texts;
}

bool EditorUi::RowTextsChanged() const {
    for (int i = 0; i < kPresetSlotCount; ++i)
        if (const TextControl* row = controls.presetRows[i];
            row && row->GetStr() != searchedTexts_[static_cast<std::size_t>(i)])
            return true;
    return false;
}

void EditorUi::SearchPresets(const std::string& query) {
    searchedTexts_ = RowTexts();
    filter_.Update(query, searchedTexts_);
    // A search shows what it found from the top; without one the list goes
    // back to the current preset, as when the pedal selects it.
    ScrollListTo(filter_.Active() ? 0 : std::clamp(selectedRow_, 0, kLastFirstVisible));
    PlaceRows();
}

// A name changed (a store, a bulk load, the library): the search is asked again.
void EditorUi::RefreshSearch() {
    if (!filter_.Active() || !RowTextsChanged()) return;
    searchedTexts_ = RowTexts();
    if (filter_.Update(filter_.Query(), searchedTexts_)) PlaceRows();
}

bool EditorUi::ListHasFocus() const {
    const Canvas* g = canvas_.load();
    if (!g || !controls.listSurface) return false;
    const Control* focus = g->FocusControl();
    const bool onList = focus && (focus == controls.listSurface || focus == controls.searchField ||
                                  focus->GetParamIdx() == kParamScroll);
    // A page or overlay over the list takes the keys from it.
    const Rect list = controls.listSurface->GetRect();
    return onList && g->ControlAt(list.MW(), list.MH()) == controls.listSurface;
}

bool EditorUi::ListKey(const std::string& text, const MouseModifiers& mod) {
    Canvas* g = canvas_.load();
    if (!g || mod.C || mod.A || text.size() != 1 || text[0] < '0' || text[0] > '9') return false;
    // While a name is being typed the keys belong to the text.
    if (g->GetTextEntryControl() && g->GetTextEntryControl()->IsEditing()) return false;
    if (!ListHasFocus()) return false;
    const int digit = text[0] - '0';
    // A digit that cannot go on the number typed so far ends it.
    if (digitJump_.Pending() && !digitJump_.Takes(digit, g->NowMs())) FinishDigitJump();
    // Leaving an edited preset is asked with the first digit, while the key
    // is in hand; the jump may come later, when the typing pauses.
    if (!digitJump_.Pending() && plugin_.Connected() && !plugin_.SaveArmed() && !MayLeaveEditedPreset())
        return true;
    const int offset = plugin_.PatchOffset();
    const int slot = digitJump_.Type(digit, g->NowMs(), kPresetSlotCount - 1 + offset) - offset;
    // The list shows the number typed so far when it is among the rows.
    if (slot >= 0 && slot < kPresetSlotCount && filter_.IndexOf(slot) >= 0)
        ScrollListTo(std::min(slot, kLastFirstVisible));
    if (digitJump_.Complete(g->NowMs())) FinishDigitJump();
    return true;
}

void EditorUi::FinishDigitJump() {
    const int slot = digitJump_.Take() - plugin_.PatchOffset();
    if (slot < 0 || slot >= kPresetSlotCount) return;
    // A preset the search leaves out can only be shown without it.
    if (filter_.IndexOf(slot) < 0 && controls.searchField) controls.searchField->Clear();
    ScrollListTo(std::min(slot, kLastFirstVisible));
    PickListSlot(slot);
}

bool EditorUi::ClearSearchByKey() {
    if (!filter_.Active() || !controls.searchField || !ListHasFocus()) return false;
    controls.searchField->Clear();
    return true;
}

} // namespace tolvane::ui
