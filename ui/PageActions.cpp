// What the buttons of the pages do, beyond the preset browser: voicing
// buttons, the filter switch, the IR imports, the firmware page, and closing
// the overlays.

#include "ui/EditorUi.h"

#include "device/Tolvane.h"
#include "toolkit/Canvas.h"
#include "toolkit/TextControls.h"
#include "ui/IrPreview.h"

namespace tolvane::ui {

namespace {

// The user-IR slots of the second IR position follow those of the first.
constexpr int kSecondPositionSlots = 128;
// The IR list's rows on the IR section panel: row r spans 50 units from
// 713 + 50 r, across the panel (its picture spans x 429..1059).
constexpr float kIrRowsTop = 713.f, kIrRowPitch = 50.f, kIrPanelLeft = 429.f, kIrPanelRight = 1059.f;
constexpr const char* kRowPlaysFactoryIr =
    " plays a factory cabinet.\nSet its MODE switch to the right, then drop the WAV file again.";

} // namespace

void EditorUi::AmpModelButton(int k, Control& button) {
    // Only a button not yet lit acts, and only on its press.
    if (button.GetValue() != 0.0) return;
    LightAmpVoicing(k);
    plugin_.ApplyAmpVoicing(k);
}

void EditorUi::ReverbTypeButton(int k, Control& button) {
    if (button.GetValue() != 0.0) return;
    LightAmbienceVoicing(k);
    plugin_.ApplyAmbienceVoicing(k);
}

void EditorUi::FilterSwitch(Control& button) {
    if (button.GetValue() != 0.0) {
        button.SetValueFromDelegate(0.0); // the release
        return;
    }
    const bool on = !autoFilterOn_.load();
    autoFilterOn_.store(on);
    button.SetValueFromDelegate(1.0);
    plugin_.SetParamAndNotify(kParamAutoFilterOn, on ? 1.0 : 0.0);
    plugin_.QueueParamForControls(kParamAutoFilterOn, on ? 1.0 : 0.0, true);
}

int EditorUi::UserIrSlotOf(int irPosition) const {
    return plugin_.CurrentPreset() + (irPosition == 7 ? 0 : kSecondPositionSlots);
}

void EditorUi::IrImport(bool firstPosition) {
    // The position is pointed at the slot only once the preview's LOAD sends
    // the IR, so that a cancelled or refused import leaves the pedal as it was.
    const int position = firstPosition ? 7 : 8;
    plugin_.ImportIrFile(UserIrSlotOf(position), position);
}

int EditorUi::IrRowAt(float x, float y) const {
    Canvas* g = canvas_.load();
    if (!g || x < kIrPanelLeft || x >= kIrPanelRight) return 0;
    // Only where the IR section itself would take a click: no overlay over it.
    const Control* top = g->ControlAt(x, y);
    if (!top || top->GetGroup() != kGroupIr) return 0;
    for (const int row : {7, 8}) {
        const float rowTop = kIrRowsTop + kIrRowPitch * static_cast<float>(row);
        if (y >= rowTop && y < rowTop + kIrRowPitch) return row;
    }
    return 0;
}

bool EditorUi::TakesWavAt(float x, float y) const {
    return IrRowAt(x, y) != 0;
}

void EditorUi::DropWav(const std::string& path, float x, float y) {
    const int row = IrRowAt(x, y);
    if (row == 0) return;
    if (ParamInt(row == 7 ? kParamIrMode7 : kParamIrMode8) == 0) {
        if (Canvas* g = canvas_.load())
            g->AskUser("IR row " + std::to_string(row) + kRowPlaysFactoryIr, "", AskButtons::Ok);
        return;
    }
    plugin_.ImportIrFile(path, UserIrSlotOf(row), row);
}

void EditorUi::UpdateFirmware() {
    Canvas* g = canvas_.load();
    if (!g) return;
    const std::string path = g->AskForFile(FileAction::Open, "ldr");
    if (!path.empty() && hooks_.loadFirmware) hooks_.loadFirmware(path);
}

void EditorUi::CloseFirmwarePage() {
    if (hooks_.closeFirmwarePage) {
        hooks_.closeFirmwarePage();
        return;
    }
    plugin_.SetConnected(false);
    plugin_.SetAutoConnect(true);
    if (Canvas* g = canvas_.load()) {
        g->HideGroup(kGroupFirmwareBackground);
        g->HideGroup(kGroupFirmwareUpdate);
        g->EnableGroup(kGroupMain);
    }
}

void EditorUi::CloseGlobalSettings() {
    if (Canvas* g = canvas_.load()) g->HideGroup(kGroupGlobalSettings);
    plugin_.CloseGlobalSettings();
}

void EditorUi::CloseCustomIrPicker() {
    if (Canvas* g = canvas_.load()) g->HideGroup(kGroupCustomIr);
    for (TextControl* row : controls.irSlotRows)
        if (row) row->SetTextColour(kColourIrSlotRow);
    plugin_.SetIrEditTargets(false, false);
}

bool EditorUi::ShowAbout() {
    Canvas* g = canvas_.load();
    if (!g) return false;
    g->ShowGroup(kGroupAbout);
    return true;
}

} // namespace tolvane::ui
