// What the buttons of the pages do, beyond the preset browser: voicing
// buttons, the filter switch, the IR imports, the firmware page, opening the
// IR library, closing the overlays, and the preset sheet.

#include "ui/EditorUi.h"

#include "device/Tolvane.h"
#include "toolkit/Canvas.h"
#include "toolkit/TextControls.h"
#include "ui/IrLibraryPage.h"
#include "ui/IrPreview.h"
#include "ui/PresetLibrarian.h"
#include "ui/PresetSheet.h"

#include <QImage>

#include <algorithm>
#include <cstdio>

namespace tolvane::ui {

namespace {

// The user-IR slots of the second IR position follow those of the first.
constexpr int kSecondPositionSlots = 128;
// The IR list's rows on the IR section panel: row r spans 50 units from
// 713 + 50 r, across the panel (its picture spans x 429..1059).
constexpr float kIrRowsTop = 713.f, kIrRowPitch = 50.f, kIrPanelLeft = 429.f, kIrPanelRight = 1059.f;
constexpr const char* kRowPlaysFactoryIr =
    " plays a factory cabinet.\nSet its MODE switch to the right, then drop the WAV file again.";

// The pedal's face on the canvas, with a little of the background round it.
constexpr Rect kPedalFace{662, 84, 1628, 625};
// Canvas units to pixels of the picture on the sheet.
constexpr float kSheetPictureScale = 2.f;

// "07 Plexi Clean.pdf": the number and name, without the characters a file
// name cannot hold.
std::string SheetFileName(int number, const std::string& name) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d ", number);
    std::string file = prefix + name;
    std::replace_if(
        file.begin(), file.end(), [](char c) { return c == '/' || c == '\\' || c == ':'; }, '_');
    return file + ".pdf";
}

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

std::vector<int> EditorUi::SelectedSlots() const {
    // The marked rows in the order they were marked; else the highlighted one.
    if (librarian_ && !librarian_->Marked().empty()) return librarian_->Marked();
    if (selectedRow_ < 0) return {};
    return {selectedRow_};
}

void EditorUi::CancelTransfer() {
    if (TransferWiring* wiring = plugin_.Wiring()) wiring->CancelTransfer();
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

void EditorUi::OpenIrLibrary() {
    if (irLibrary && canvas_.load()) irLibrary->Open();
}

void EditorUi::CloseIrLibrary() {
    if (irLibrary) irLibrary->Close();
}

bool EditorUi::ShowAbout() {
    Canvas* g = canvas_.load();
    if (!g) return false;
    g->ShowGroup(kGroupAbout);
    return true;
}

void EditorUi::ExportPresetSheet() {
    Canvas* g = canvas_.load();
    if (!g) return;
    const int number = plugin_.PatchOffset() + plugin_.CurrentPreset();
    const auto* field = dynamic_cast<const TextControl*>(ByTag(kTagPresetName));
    // The field holds the name as the pedal stores it, padded with blanks.
    std::string name = field ? field->GetStr() : std::string();
    name.erase(name.find_last_not_of(' ') + 1);
    std::string path = g->AskForFile(FileAction::Save, "pdf", "", SheetFileName(number, name));
    if (path.empty()) return;
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".pdf") != 0) path += ".pdf";

    PresetSheet sheet;
    char title[80];
    std::snprintf(title, sizeof title, "Preset %02d   %s", number, name.c_str());
    sheet.title = title;
    // The face as it is drawn now, at twice the canvas's size whatever the
    // window's: sharp on paper.
    const float ratio = kSheetPictureScale / std::max(0.01f, g->GetDrawScale());
    const QImage whole = g->RenderToImage(ratio);
    const float k = g->GetDrawScale() * ratio;
    sheet.pedal = whole.copy(QRect(int(kPedalFace.L * k), int(kPedalFace.T * k), int(kPedalFace.W() * k),
                                   int(kPedalFace.H() * k)));
    sheet.rows = PresetSheetRows([this](int i) { return ParamInt(i); },
                                 [this](int i) {
                                     const Param* p = plugin_.GetParam(i);
                                     return p ? std::string(p->Name()) : std::to_string(i);
                                 });
    std::string error;
    if (!WritePresetSheet(sheet, path, error)) g->AskUser(error, "", AskButtons::Ok);
}

} // namespace tolvane::ui
