// The main page: the virtual pedal (knobs, number display, switches), the
// preset list with its scroll bar, the graphs, the preset-name field and the
// device status lines.

#include "device/Tolvane.h"
#include "ui/DynamicsResponseGraph.h"
#include "ui/FreqResponseGraph.h"
#include "ui/InvisibleSelectControl.h"
#include "ui/ListScrollBar.h"
#include "ui/PageBuilder.h"
#include "ui/PresetSearchField.h"
#include "ui/SevenSegmentText.h"

#include <cstdio>

namespace tolvane::ui {

namespace {

// One pedal knob: where its centre sits, which bitmap it turns and which parameter it drives.
struct PedalKnob {
    float x, y; // centre
    const char* bitmap;
    int param;
};

// All knobs share the rotating bitmap except the level knob, which uses the big one.
constexpr PedalKnob kPedalKnobs[] = {
    {770.f, 189.f, "knobrotate.png", kParamDrive},
    {913.f, 190.f, "knobrotate.png", kParamLow},
    {1055.5f, 191.f, "knobrotate.png", kParamMid},
    {1198.5f, 191.f, "knobrotate.png", kParamHigh},
    {1342.f, 191.f, "knobrotate.png", kParamReverb},
    {984.5f, 347.5f, "knobrotate.png", kParamGate},
    {1127.5f, 347.5f, "knobrotate.png", kParamAutoFilterLevel},
    {769.5f, 349.5f, "knobrotatebig.png", kParamLevel},
};

constexpr Rect kNumberDisplay{1255, 315, 1383, 403};
constexpr Colour kRowBackground{255, 38, 38, 38};
constexpr Colour kCurveColour{255, 100, 255, 255};
constexpr Colour kNameColour{255, 100, 255, 255};
// The search field between IMPORT / EXPORT and the list.
constexpr Rect kSearchField{15, 198, 250, 224};
constexpr Colour kSearchBackground{255, 24, 24, 24};
constexpr Colour kSearchFrame{255, 94, 94, 94};

} // namespace

void AddPedalKnobs(PageBuilder& b) {
    for (const auto& k : kPedalKnobs) {
        const Bitmap bitmap = b.g.LoadBitmap(k.bitmap);
        // A knob is its bitmap's size centred on the point.
        b.g.AddControl(std::make_unique<BitmapKnobRotaterControl>(Rect{k.x, k.y, k.x, k.y}, bitmap, k.param),
                       kNoTag, kGroupPedal);
    }
    // The ghost text and the live number share kNumberDisplay. The ghost uses the ghost style, and
    // the live display starts at "00".
    b.g.AddControl(std::make_unique<SevenSegmentText>(kNumberDisplay, "188", b.styles.sevenSegGhost),
                   kTagNumberGhost, kGroupPedal);
    b.g.AddControl(std::make_unique<SevenSegmentText>(kNumberDisplay, "00", b.styles.sevenSeg),
                   kTagNumberDisplay, kGroupPedal);
}

void AddPresetList(PageBuilder& b) {
    for (int i = 0; i < kPresetSlotCount; ++i) {
        char text[16];
        // " %02d" gives row texts such as " 01" and " 12", with a leading space.
        std::snprintf(text, sizeof text, " %02d", i + 1);
        // Each row is 48 high, and row tops step by kRowPitch from kListTop.
        const float top = kListTop + kRowPitch * static_cast<float>(i);
        b.ui->controls.presetRows[i] = b.Text(Rect{kListLeft, top, 261, top + 48}, text, b.styles.listRow, "",
                                              kTagPresetRowFirst + i, kRowBackground);
        // Long names end in "…" before the scroll bar.
        b.ui->controls.presetRows[i]->SetElide(true);
    }
    // One invisible control over the list area stands for kParamPresetListRow for the whole list.
    b.ui->controls.listSurface = b.g.AddControl(
        std::make_unique<InvisibleSelectControl>(Rect{1, 228, 260, 1178}, kParamPresetListRow), kNoTag, "");

    // The scroll bar shows neither label nor value and keeps the mouse cursor visible while it is
    // dragged.
    VectorStyle bar = b.styles.base.WithRoundness(0.2f).WithShowLabel(false).WithShowValue(false);
    bar.hideCursor = false;
    // The callback passes row counts from the scroll bar on to ScrollListRows.
    b.g.AddControl(std::make_unique<ListScrollBar>(Rect{260, 230, 300, 1170}, kParamScroll, bar, 12.f,
                                                   [ui = b.ui](int rows) { ui->ScrollListRows(rows); }),
                   kNoTag, kGroupMain);

    const TextStyle search = b.styles.body.WithSize(22).WithColour(kNameColour).WithVAlign(VAlign::Middle);
    auto* field = b.g.AddControl(
        std::make_unique<PresetSearchField>(kSearchField, search, kSearchBackground, kSearchFrame,
                                            [ui = b.ui](Control* c) {
                                                // A control that is not a TextControl is ignored,
                                                // and the whole search string is passed on.
                                                if (auto* f = dynamic_cast<TextControl*>(c))
                                                    ui->SearchPresets(f->GetStr());
                                            }),
        kTagPresetSearch, kGroupMain);
    // The search text may be as long as a preset name.
    field->SetMaxChars(kPresetNameChars);
    b.ui->controls.searchField = field;
}

void AddPedalSwitches(PageBuilder& b) {
    // The EditorUi pointer is copied into each footswitch callback, so the callbacks do not depend
    // on the builder living on.
    auto ui = b.ui;
    // Kept low enough to leave the search field its room above the list.
    b.Button({15, 164, 130, 193}, "IMPORT", b.styles.button, kGroupMain, [](EditorUi& u) {
        // An empty hook does nothing, so the button is harmless when no file handler is set.
        if (u.Hooks().loadPresetFile) u.Hooks().loadPresetFile();
    });
    b.Button({135, 164, 250, 193}, "EXPORT", b.styles.button, kGroupMain, [](EditorUi& u) {
        if (u.Hooks().savePresetFile) u.Hooks().savePresetFile();
    });

    const Bitmap fswitch = b.g.LoadBitmap("fswitch.png", 2);
    // All four switches share one two-frame bitmap. act receives the editor and the switch that
    // was pressed.
    auto footswitch = [&](float x, float y, ControlTag tag, std::function<void(EditorUi&, Control&)> act) {
        b.g.AddControl(
            std::make_unique<BitmapButtonControl>(x, y, fswitch, [ui, act](Control* c) { act(*ui, *c); }),
            tag, kGroupPedal);
    };
    // Up and down share one handler and differ only in the step, +1 or -1.
    footswitch(1460, 486, kTagUpSwitch, [](EditorUi& u, Control& c) { u.UpDownSwitch(c, +1); });
    footswitch(1100, 486, kTagSelectSwitch, [](EditorUi& u, Control& c) { u.SelectSwitch(c); });
    footswitch(733, 486, kTagDownSwitch, [](EditorUi& u, Control& c) { u.UpDownSwitch(c, -1); });
    footswitch(1459, 322, kTagFilterSwitch, [](EditorUi& u, Control& c) { u.FilterSwitch(c); });

    b.Picture(1172, 260, "led.png", kGroupFilterLed, kTagFilterLed);
    // The LED is added visible and hidden at once, so it only shows when the filter group is
    // shown.
    b.g.HideGroup(kGroupFilterLed);

    b.g.AddControl(std::make_unique<BitmapButtonControl>(869, 314, b.g.LoadBitmap("save.png", 2),
                                                         [ui](Control* c) { ui->SaveButton(*c); }),
                   kTagSaveButton, kGroupPedal);
}

void AddGraphs(PageBuilder& b) {
    auto* freq =
        b.g.AddControl(std::make_unique<FreqResponseGraph>(Rect{1200, 685, 1872, 1135}, kCurveColour), kNoTag,
                       kGroupIrDisplay);
    // The frequency graph is kept in controls so later updates reach it without a tag lookup.
    freq->SetRange(20, 20480, 100, 30);
    b.ui->controls.freqGraph = freq;
    auto* dynamics =
        b.g.AddControl(std::make_unique<DynamicsResponseGraph>(Rect{1200, 700, 1865, 1130}, kCurveColour),
                       kNoTag, kGroupMain);
    // The dynamics graph almost covers the frequency graph's area and starts hidden, so only one
    // of them shows at a time.
    dynamics->SetHidden(true);
    b.ui->controls.dynamicsGraph = dynamics;

    TextStyle hint = b.styles.body.WithSize(24).WithColour(kNameColour);
    // The edit hint is added hidden.
    b.Text({1350, 658, 1817, 678}, "CLICK HERE TO EDIT IMPULSE RESPONSE", hint, kGroupMain, kTagClickToEditIr)
        ->SetHidden(true);
    // Any mouse event over the graph area asks for the impulse-response page.
    b.g.AddControl(std::make_unique<InvisibleSelectControl>(Rect{1180, 650, 1880, 1160}, kParamPageTrigger),
                   kNoTag, "");
}

void AddNameAndStatus(PageBuilder& b) {
    TextStyle nameStyle = b.styles.body.WithSize(24).WithColour(kNameColour).WithVAlign(VAlign::Middle);
    auto ui = b.ui;
    auto* name = b.g.AddControl(std::make_unique<EditableTextControl>(
                                    Rect{20, 120, 260, 144}, "Velumo Ostrel Default Preset Name", nameStyle),
                                kTagPresetName, kGroupMain);
    name->SetElide(true);
    name->SetMaxChars(kPresetNameChars); // what a preset record keeps
    // The action ignores controls that are not a TextControl. History is fenced before the name is
    // committed.
    name->SetOnAction([ui](Control* c) {
        auto* text = dynamic_cast<TextControl*>(c);
        if (!text) return;
        // The name is stored on the pedal with the preset at once; that is not
        // undone, so Undo must not reach past it.
        ui->Plugin().FenceHistory();
        ui->Plugin().CommitPresetName(text->GetStr());
    });

    // Three lines inside the status box (656, 3)-(1064, 76), clear of its edges.
    const TextStyle status = b.styles.body.WithSize(20).WithVAlign(VAlign::Middle);
    // Three 21-high lines stacked from y 8 to 71.
    b.Text({668, 8, 1056, 29}, "", status, kGroupDevice, kTagDeviceLine);
    b.Text({668, 29, 1056, 50}, "", status, kGroupDevice, kTagVersionLine);
    b.Text({668, 50, 1056, 71}, "", status, kGroupDevice, kTagSerialLine);
    b.Button({540, 18, 655, 63}, "RECONNECT", b.styles.button, kGroupDevice,
             [](EditorUi& u) { u.Plugin().Reconnect(); });
    // The version line starts by saying the device is connecting, provided the tagged control is a
    // TextControl.
    if (auto* line = dynamic_cast<TextControl*>(b.g.ControlByTag(kTagVersionLine)))
        line->SetStr(link::kTextConnecting);

    // The notice is a button with an empty action, added hidden, shown over the page only when
    // editing is not possible.
    b.Button({208, 306, 818, 750}, "Editing is not possible in Standalone Mode.", b.styles.notice, kGroupMain,
             {}, kTagStandaloneNotice)
        ->SetHidden(true);
}

} // namespace tolvane::ui
