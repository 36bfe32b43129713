// The editor's keys: stepping through the presets, saving to the slot, the
// preset files, and closing what is open on top.

#include "ui/EditorUi.h"

#include "device/Tolvane.h"
#include "toolkit/Canvas.h"
#include "toolkit/OverlayControls.h"
#include "toolkit/TextEntryControl.h"
#include "ui/IrPreview.h"
#include "ui/PresetLibrarian.h"

#include <cstdlib>

namespace tolvane::ui {

namespace {

constexpr int kPageStep = 10;

} // namespace

bool EditorUi::KeyCommand(EditorCommand command) {
    // While the IR preview is open the keys leave the presets alone: the
    // preview loads into a slot chosen for the preset it was opened on.
    if (preview_->IsOpen() && command != EditorCommand::CloseOverlay) return true;
    switch (command) {
    case EditorCommand::PresetUp:
        StepPresetsByKey(1);
        return true;
    case EditorCommand::PresetDown:
        StepPresetsByKey(-1);
        return true;
    case EditorCommand::PresetUpTen:
        StepPresetsByKey(kPageStep);
        return true;
    case EditorCommand::PresetDownTen:
        StepPresetsByKey(-kPageStep);
        return true;
    case EditorCommand::SavePresetToSlot:
        SavePresetToSlotByKey();
        return true;
    case EditorCommand::ImportPresetFile:
        if (hooks_.loadPresetFile) hooks_.loadPresetFile();
        return true;
    case EditorCommand::ExportPresetFile:
        if (hooks_.savePresetFile) hooks_.savePresetFile();
        return true;
    case EditorCommand::CloseOverlay:
        return CloseTopmost();
    case EditorCommand::ExportPresetSheet:
        ExportPresetSheet();
        return true;
    case EditorCommand::ExportSet:
        if (TransferWiring* wiring = plugin_.Wiring()) wiring->ExportSet(SelectedSlots());
        return true;
    case EditorCommand::ImportSet:
        if (TransferWiring* wiring = plugin_.Wiring())
            wiring->ImportSet(selectedRow_ >= 0 ? selectedRow_ : plugin_.CurrentPreset());
        return true;
    case EditorCommand::CopyPresets:
    case EditorCommand::PastePresets:
    case EditorCommand::RenamePreset:
        return LibrarianKey(command);
    }
    return false;
}

void EditorUi::StepPresetsByKey(int steps) {
    Canvas* g = canvas_.load();
    // While a name is being typed the keys belong to the text.
    if (!g || (g->GetTextEntryControl() && g->GetTextEntryControl()->IsEditing())) return;
    // Only when the switch itself could be pressed: shown, enabled (the pedal
    // is), and no page over it.
    const Control* sw = ByTag(steps > 0 ? kTagUpSwitch : kTagDownSwitch);
    if (!sw || sw->IsHidden() || sw->IsDisabled() || PageOverMain()) return;
    if (!MayLeaveEditedPreset()) return;
    const int direction = steps > 0 ? 1 : -1;
    for (int i = 0; i < std::abs(steps); ++i)
        StepPreset(direction);
    ShowSteppedPreset();
    SelectSteppedPreset();
}

bool EditorUi::PageOverMain() const {
    return GroupShown(kGroupGlobalSettings) || GroupShown(kGroupKnobCc) || GroupShown(kGroupProgramMap) ||
           GroupShown(kGroupJacks) || GroupShown(kGroupFirmwareUpdate) || GroupShown(kGroupAbout) ||
           GroupShown(kGroupCustomIr) || GroupShown(kGroupIrLibrary) || GroupShown(kGroupDifferences);
}

bool EditorUi::LibrarianKey(EditorCommand command) {
    Canvas* g = canvas_.load();
    // While a name is being typed the keys belong to the text; the list is
    // reached only while the main page shows it.
    if (!g || (g->GetTextEntryControl() && g->GetTextEntryControl()->IsEditing()) || PageOverMain())
        return false;
    switch (command) {
    case EditorCommand::CopyPresets:
        librarian_->Copy(selectedRow_);
        return true;
    case EditorCommand::PastePresets:
        librarian_->Paste(selectedRow_);
        return true;
    case EditorCommand::RenamePreset:
        librarian_->Rename(selectedRow_);
        return true;
    default:
        return false;
    }
}

void EditorUi::SavePresetToSlotByKey() {
    if (!plugin_.Connected()) return;
    if (!plugin_.SaveArmed()) plugin_.PressSave(); // arms
    plugin_.SetComparing(false);
    ShowCompareState();
    ShowNumber(true);
    plugin_.PressSave(); // stores into the current slot
    blinkCount_ = 0;
    blinkCounting_ = true;
    saveWaitOver_ = false;
}

bool EditorUi::GroupShown(const char* group) const {
    Canvas* g = canvas_.load();
    if (!g) return false;
    bool shown = false;
    g->ForEachInGroup(group, [&shown](Control& c) { shown = shown || !c.IsHidden(); });
    return shown;
}

bool EditorUi::CloseTopmost() {
    Canvas* g = canvas_.load();
    if (!g) return false;
    if (TextEntryControl* entry = g->GetTextEntryControl(); entry && entry->IsEditing()) {
        entry->Cancel();
        return true;
    }
    if (PopupMenuControl* popup = g->GetPopupMenuControl(); popup && popup->IsOpen()) {
        popup->Close();
        return true;
    }
    // The IR preview lies over everything else; leaving it sends nothing.
    if (preview_->IsOpen()) {
        preview_->Cancel();
        return true;
    }
    if (GroupShown(kGroupAbout)) {
        g->HideGroup(kGroupAbout);
        return true;
    }
    if (GroupShown(kGroupDifferences)) {
        g->HideGroup(kGroupDifferences);
        return true;
    }
    if (GroupShown(kGroupIrLibrary)) {
        CloseIrLibrary();
        return true;
    }
    if (GroupShown(kGroupCustomIr)) {
        CloseCustomIrPicker();
        return true;
    }
    // The set-up pages go back to the settings page, as their BACK does.
    if (GroupShown(kGroupKnobCc)) {
        plugin_.LeaveKnobCcPage();
        return true;
    }
    if (GroupShown(kGroupProgramMap)) {
        plugin_.LeaveProgramMapPage();
        return true;
    }
    if (GroupShown(kGroupJacks)) {
        plugin_.LeaveJacksPage();
        return true;
    }
    if (GroupShown(kGroupGlobalSettings)) {
        CloseGlobalSettings();
        return true;
    }
    // The firmware page closes as its X does, but not while an update runs.
    if (GroupShown(kGroupFirmwareUpdate) && !GroupShown(kGroupFirmwareProgress)) {
        CloseFirmwarePage();
        return true;
    }
    return ClearSearchByKey();
}

} // namespace tolvane::ui
