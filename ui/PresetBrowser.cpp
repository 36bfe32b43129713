// The preset browser: row placement and the list's press and wheel, and the
// virtual pedal's up, down, select and save switches. While connected the
// browser never changes the current preset itself: it asks the pedal, whose
// Preset dump moves the number, the highlight and the list.

#include "ui/EditorUi.h"

#include "device/LinkTags.h"
#include "device/Tolvane.h"
#include "toolkit/Canvas.h"
#include "toolkit/TextControls.h"
#include "ui/InvisibleSelectControl.h"
#include "ui/PresetLibrarian.h"
#include "ui/Readouts.h"

#include <algorithm>
#include <utility>

namespace tolvane::ui {

namespace {

constexpr int kRepeatDelayTicks = -20; // the first repeated step comes after 20 ticks
constexpr int kWheelRows = 3;
constexpr int kWheelRowsFine = 1;
// Rows the search leaves out wait below the canvas.
constexpr float kParkedRowTop = 1200.f;

} // namespace

// The rows shown (all, or those the search finds) follow each other from the
// top row on.
void EditorUi::PlaceRows() {
    const int top = filter_.TopIndex(FirstVisiblePreset());
    for (int i = 0; i < kPresetSlotCount; ++i) {
        TextControl* row = controls.presetRows[i];
        if (!row) continue;
        const int index = filter_.IndexOf(i);
        const float y = index < 0 ? kParkedRowTop : kListTop + kRowPitch * static_cast<float>(index - top);
        row->SetHidden(index < 0 || y < kListTop);
        row->SetPosition(kListLeft, y);
    }
}

void EditorUi::HighlightRow(int slot, bool selected) {
    if (slot < 0 || slot >= kPresetSlotCount) return;
    TextControl* row = controls.presetRows[slot];
    if (!row) return;
    row->SetTextColour(selected ? kColourRowSelected : kColourRow);
    // Only a row placed in the list: not one above it or left out by the search.
    const float top = row->GetRect().T;
    if (selected && top >= kListTop && top < kParkedRowTop) row->SetHidden(false);
}

void EditorUi::HighlightOnly(int slot) {
    if (slot != selectedRow_) HighlightRow(selectedRow_, false);
    selectedRow_ = slot;
    HighlightRow(selectedRow_, true);
}

void EditorUi::ListEvent() {
    if (!controls.listSurface) return;
    const SelectEvent& event = controls.listSurface->LastEvent();
    const int row = ListRowOfLastEvent();
    switch (event.kind) {
    case SelectEvent::Press:
        listHeld_.store(false);
        // Shift and Ctrl mark rows; a plain press selects the preset and
        // may start a drag.
        if (SlotAtListRow(row) >= 0 &&
            librarian_->Press(SlotAtListRow(row), event.modifier == SelectEvent::Shift,
                              event.modifier == SelectEvent::Ctrl))
            return;
        // The pedal's answer to the selection scrolls the list to the preset:
        // not while the row may still be dragged. A question about an edited
        // preset takes the release itself, so then nothing is held.
        listHeld_.store(SlotAtListRow(row) >= 0 && !(plugin_.Connected() && HoldsUnsavedEdit()));
        PressListRow(row);
        return;
    case SelectEvent::Drag:
        librarian_->DragOver(SlotAtListRow(row));
        return;
    case SelectEvent::Release:
        librarian_->Release(SlotAtListRow(row), event.alt);
        if (listHeld_.exchange(false)) ParamDisplay(kParamScroll);
        return;
    case SelectEvent::DoubleClick:
        librarian_->Rename(SlotAtListRow(row));
        return;
    default:
        break;
    }
    if (event.kind == SelectEvent::Wheel) {
        const int step = event.modifier != SelectEvent::None ? kWheelRowsFine : kWheelRows;
        ScrollListRows(event.wheelUp ? -step : step);
    }
}

void EditorUi::ScrollListRows(int rows) {
    const int top = filter_.TopIndex(FirstVisiblePreset());
    ScrollListTo(filter_.FirstVisibleFor(std::clamp(top + rows, 0, filter_.LastTop())));
}

void EditorUi::ScrollListTo(int firstVisible) {
    const double normalised = static_cast<double>(kLastFirstVisible - firstVisible) / kLastFirstVisible;
    plugin_.SetParamAndNotify(kParamScroll, normalised);
    plugin_.QueueParamForControls(kParamScroll, normalised, true);
}

int EditorUi::ListRowOfLastEvent() const {
    const Param* p = plugin_.GetParam(kParamPresetListRow);
    return std::clamp(static_cast<int>(p->Value()), 0, kVisibleRows - 1);
}

int EditorUi::SlotAtListRow(int row) const {
    if (row < 0 || row >= kVisibleRows) return -1;
    const std::size_t index = static_cast<std::size_t>(filter_.TopIndex(FirstVisiblePreset()) + row);
    return index < filter_.Shown().size() ? filter_.Shown()[index] : -1;
}

void EditorUi::PressListRow(int row) {
    const int slot = SlotAtListRow(row);
    if (slot < 0) return;
    // Selecting another preset leaves the edited one; a save to a slot keeps it.
    if (plugin_.Connected() && !plugin_.SaveArmed() && !MayLeaveEditedPreset()) return;
    PickListSlot(slot);
}

void EditorUi::PickListSlot(int slot) {
    HighlightOnly(slot);
    if (!plugin_.Connected()) return;
    if (plugin_.SaveArmed()) {
        ShowNumber(true);
        blinkCount_ = 0;
        blinkCounting_ = true;
        saveWaitOver_ = false;
    }
    // Save to slot when the save is armed, Select preset otherwise.
    plugin_.PickPresetSlot(selectedRow_);
}

void EditorUi::StepPreset(int direction) {
    const int slot = (plugin_.CurrentPreset() + direction + kPresetSlotCount) % kPresetSlotCount;
    plugin_.SetCurrentPreset(slot);
    SetText(kTagNumberDisplay, TwoDigits(plugin_.PatchOffset() + slot));
}

bool EditorUi::MayLeaveEditedPreset() {
    if (!HoldsUnsavedEdit()) return true;
    // Without the pedal the edits cannot be stored: only go on or stay.
    if (!plugin_.Connected())
        return plugin_.Screen().AskUser(link::kTextPresetNotSaved, "", AskButtons::OkCancel) == AskResult::Ok;
    switch (plugin_.Screen().AskUser(link::kTextPresetLeaveUnsaved, "", AskButtons::SaveDiscardCancel)) {
    case AskResult::Save:
        // Stored into the preset's own slot before the next one is selected:
        // the pedal takes the two messages in the order they are sent. The
        // edit is stored, not the stored preset a comparison plays.
        plugin_.SetComparing(false);
        plugin_.StorePreset();
        return true;
    case AskResult::Discard:
        return true;
    default:
        return false;
    }
}

bool EditorUi::HoldsUnsavedEdit() const {
    // While comparing, the edit is kept aside: the pedal plays the stored preset.
    return plugin_.Flags().presetModified.load() || plugin_.Comparing();
}

void EditorUi::UpDownSwitch(Control& button, int direction) {
    bool& held = direction > 0 ? upHeld_ : downHeld_;
    if (!held) {
        button.SetValueFromDelegate(1.0);
        held = true;
        // An edited preset is left only when the user agrees. The question
        // waits for the release: a box opened during the press would take
        // the release, and the switch would stay held and step on by itself.
        askAtRelease_ = HoldsUnsavedEdit();
        if (askAtRelease_) return;
        repeatTicks_ = kRepeatDelayTicks;
        StepPreset(direction);
        ShowSteppedPreset();
        return;
    }
    button.SetValueFromDelegate(0.0);
    held = false;
    if (std::exchange(askAtRelease_, false)) {
        if (!MayLeaveEditedPreset()) return;
        StepPreset(direction);
        ShowSteppedPreset();
    }
    SelectSteppedPreset();
}

void EditorUi::ShowSteppedPreset() {
    if (TextControl* number = TextByTag(kTagNumberDisplay)) number->SetTextColour(kColourDisplay);
    ShowNumber(true);
    plugin_.SharedFlags().presetModified.store(false);
}

void EditorUi::SelectSteppedPreset() {
    if (plugin_.Connected() && !plugin_.SaveArmed() && !selectArmed_)
        plugin_.SelectPreset(plugin_.CurrentPreset());
}

void EditorUi::SelectSwitch(Control& button) {
    if (!selectHeld_) {
        button.SetValueFromDelegate(1.0);
        selectHeld_ = true;
        return;
    }
    button.SetValueFromDelegate(0.0);
    selectHeld_ = false;
    if (!selectArmed_) {
        selectArmed_ = true;
        return;
    }
    ShowNumber(true);
    if (plugin_.Connected()) {
        plugin_.SelectPreset(plugin_.CurrentPreset());
        blinkCount_ = 0;
    }
    selectArmed_ = false;
}

void EditorUi::SaveButton(Control& button) {
    if (!saveHeld_) {
        button.SetValueFromDelegate(1.0);
        saveHeld_ = true;
        return;
    }
    button.SetValueFromDelegate(0.0);
    saveHeld_ = false;
    if (!plugin_.SaveArmed()) {
        plugin_.PressSave(); // arms
        saveWaitOver_ = false;
        return;
    }
    ShowNumber(true);
    const bool connected = plugin_.Connected();
    // What is saved is the edit, not the stored preset a comparison plays.
    plugin_.SetComparing(false);
    ShowCompareState();
    plugin_.PressSave(); // stores into the current slot, or disarms when not connected
    if (connected) {
        blinkCount_ = 0;
        blinkCounting_ = true;
        saveWaitOver_ = false;
    }
}

} // namespace tolvane::ui
