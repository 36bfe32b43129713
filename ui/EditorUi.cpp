// Construction, the display step of a parameter change, section pages and the
// voicing buttons. The preset browser is in PresetBrowser.cpp, the button
// actions in PageActions.cpp.

#include "ui/EditorUi.h"

#include "device/Tolvane.h"
#include "toolkit/Canvas.h"
#include "toolkit/TextControls.h"
#include "ui/DynamicsResponseGraph.h"
#include "ui/IrLibraryPage.h"
#include "ui/IrPreview.h"
#include "ui/PresetLibrarian.h"
#include "ui/Readouts.h"

#include <algorithm>
#include <cstdio>

namespace tolvane::ui {

namespace {

// Every section group, hidden before a page shows its own.
constexpr const char* kSectionGroups[] = {
    kGroupAnalogSim, kGroupGate,     kGroupDynamics, kGroupExp,    kGroupComp,   kGroupIr,
    kGroupIrDisplay, kGroupAmbience, kGroupBuzz,     kGroupPunch,  kGroupCrunch, kGroupLow,
    kGroupMid,       kGroupHigh,     kGroupDrive,    kGroupPreamp, kGroupLevel,  kGroupAutoFilter};

// Describes one section page: the groups it shows (an unused second slot is nullptr and skipped),
// whether the dynamics graph and the click-to-edit IR control appear, and whether the filter group
// is hidden when the page comes up.
struct PageLayout {
    int page;
    bool dynamicsGraph;
    bool clickToEditIr;
    bool hidesFilterGroup;
    const char* groups[2];
};

// ShowSectionPage searches this table by page number; a page missing from it leaves the screen
// unchanged. Pages with hidesFilterGroup false leave the filter group as it was rather than
// showing it.
constexpr PageLayout kPages[] = {
    {kPageGate, true, true, true, {kGroupGate, nullptr}},
    {kPageAmbience, false, true, true, {kGroupIrDisplay, kGroupAmbience}},
    {kPageIr, false, false, true, {kGroupIr, kGroupIrDisplay}},
    {kPageAnalogSim, false, true, false, {kGroupAnalogSim, kGroupIrDisplay}},
    {kPageLowFilter, false, true, false, {kGroupLow, kGroupIrDisplay}},
    {kPageMidFilter, false, true, false, {kGroupMid, kGroupIrDisplay}},
    {kPageHighFilter, false, true, false, {kGroupHigh, kGroupIrDisplay}},
    {kPageDrive, true, true, true, {kGroupDrive, nullptr}},
    {kPagePreamp, false, true, true, {kGroupIrDisplay, kGroupPreamp}},
    {kPageLevel, false, true, true, {kGroupIrDisplay, kGroupLevel}},
    {kPageAutoFilter, false, true, true, {kGroupIrDisplay, kGroupAutoFilter}},
    {kPageBuzzFilter, false, true, false, {kGroupBuzz, kGroupIrDisplay}},
    {kPagePunchFilter, false, true, false, {kGroupPunch, kGroupIrDisplay}},
    {kPageCrunchFilter, false, true, false, {kGroupCrunch, kGroupIrDisplay}},
    {kPageDynamics, true, true, true, {kGroupDynamics, nullptr}},
};

// The page a user edit of the parameter brings up, or none.
int PageFor(int index) {
    // Only user edits (SwitchPageFor) use this mapping; both Mid and Mid Shift bring up the mid
    // filter page.
    switch (index) {
    case kParamLevel:
        return kPageLevel;
    case kParamDrive:
        return kPageDrive;
    case kParamLow:
        return kPageLowFilter;
    case kParamHigh:
        return kPageHighFilter;
    case kParamReverb:
        return kPageAmbience;
    case kParamGate:
        return kPageGate;
    case kParamMid:
    case kParamMidShift:
        return kPageMidFilter;
    case kParamAutoFilterLevel:
        return kPageAutoFilter;
    case kParamPageTrigger:
        return kPageIr;
    default:
        return kPageNone;
    }
}

// IR values at or above this involve IR positions 7 and 8 in the display.
bool DisplayUsesUserPositions(int irValue) {
    // The 0–127 selector is scaled to 0–8. For example, 95 gives about 5.98 (false) and 96 gives
    // about 6.05 (true), so every value from 96 upward counts.
    return static_cast<float>(irValue) / 127.f * 8.f > 6.f;
}

} // namespace

// ---- 1. Construction and the drawing context ------------------------------------

EditorUi::EditorUi(Tolvane& plugin, PageHooks hooks)
    : plugin_(plugin), hooks_(std::move(hooks)), uiThread_(std::this_thread::get_id()),
      preview_(std::make_unique<IrPreview>(*this)),
      librarian_(
          std::make_unique<PresetLibrarian>(plugin, controls.presetRows, [this] { return canvas_.load(); })) {
    // The scroll parameter is inverted: a value v makes row kLastFirstVisible - v the first one
    // shown, so the highest value shows the top of the list.
    firstVisible_.store(kLastFirstVisible - ParamInt(kParamScroll));
    // Cached atomically so it can be read on any thread without touching the parameter.
    autoFilterOn_.store(ParamInt(kParamAutoFilterOn) != 0);
}

// Defined here, where IrPreview and PresetLibrarian are complete types, which the unique_ptr
// members need in order to be destroyed.
EditorUi::~EditorUi() = default;

void EditorUi::Attach(Canvas& graphics) {
    // Every display step loads canvas_ and returns early while it is null, so nothing touches
    // controls before this call.
    canvas_.store(&graphics);
}

void EditorUi::Detach() {
    // BuildEditorPages runs this when the canvas is destroyed. The canvas is cleared first so that
    // later steps bail out. The cached control pointers, the IR library page and the preview's
    // controls are then dropped, since they belonged to that canvas.
    canvas_.store(nullptr);
    controls = {};
    irLibrary.reset();
    preview_->controls = {};
}

int EditorUi::ParamInt(int index) const {
    // A missing parameter reads as 0.
    const Param* p = plugin_.GetParam(index);
    return p ? p->Int() : 0;
}

Control* EditorUi::ByTag(ControlTag tag) const {
    Canvas* g = canvas_.load();
    return g ? g->ControlByTag(tag) : nullptr;
}

TextControl* EditorUi::TextByTag(ControlTag tag) const {
    // Yields null both when no control has the tag and when the control is not a text control.
    return dynamic_cast<TextControl*>(ByTag(tag));
}

void EditorUi::SetText(ControlTag tag, const std::string& text) const {
    if (TextControl* c = TextByTag(tag)) c->SetStr(text);
}

void EditorUi::SetControlHidden(ControlTag tag, bool hidden) const {
    if (Control* c = ByTag(tag)) c->SetHidden(hidden);
}

void EditorUi::SetControlDisabled(ControlTag tag, bool disabled) const {
    if (Control* c = ByTag(tag)) c->SetDisabled(disabled);
}

void EditorUi::RefreshIrDisplay(int irValue) {
    // The hook is optional; with none installed the IR display is not refreshed.
    if (plugin_.Transfers().refreshIrDisplay) plugin_.Transfers().refreshIrDisplay(irValue);
}

// ---- 2. Display steps ---------------------------------------------------------------

void EditorUi::ParamDisplay(int index) {
    // Out-of-range indices are ignored before any state is touched.
    if (index < 0 || index >= kNumParams) return;
    const int v = ParamInt(index);
    // State that is kept with the window closed and on any thread.
    if (index == kParamScroll) {
        // While the list is held, a scroll change returns here, so it neither moves firstVisible_
        // nor runs a display step.
        if (listHeld_.load()) return;
        // The value is clamped before inverting. For example, a value above kLastFirstVisible
        // gives first row 0, and 0 gives kLastFirstVisible.
        firstVisible_.store(kLastFirstVisible - std::clamp(v, 0, kLastFirstVisible));
    }
    if (index == kParamAutoFilterOn) autoFilterOn_.store(v != 0);

    // On the UI thread the step runs at once as a user edit. From any other thread it is queued
    // through displayStepAction_, the first queue action installed by InstallCallPoints.
    if (OnUiThread())
        RunDisplayStep(index, true);
    else
        plugin_.ScreenQueue().RunOnUi(displayStepAction_, index);

    // The IR display follows the selector, also with the window closed.
    if (index == kParamIr) RefreshIrDisplay(v);
    // The two position modes change the IR display only while the selector is in the range that
    // uses positions 7 and 8.
    if ((index == kParamIrMode7 || index == kParamIrMode8) && DisplayUsesUserPositions(ParamInt(kParamIr)))
        RefreshIrDisplay(ParamInt(kParamIr));
}

void EditorUi::RunDisplayStep(int index, bool userEdit) {
    Canvas* g = canvas_.load();
    if (!g) return;
    const int v = ParamInt(index);

    // The two-digit display may have been hidden by blinking.
    if (IsPresetParam(index)) ShowNumber(true);

    // Either lookup may have nothing for this parameter and value; then that text is left
    // unchanged.
    if (auto readout = ReadoutFor(index, v)) SetText(readout->tag, readout->text);
    if (auto caption = CaptionFor(index, v)) SetText(caption->tag, caption->text);
    FeedGraphs(index, v);

    switch (index) {
    case kParamIr:
        SetText(kTagNumberDisplay, IrSelectorNumber(v));
        // The inverted slider follows without telling anyone.
        if (Control* slider = ByTag(kTagIrSlider)) slider->SetValueFromDelegate(1.0 - v / 127.0);
        // The IR page comes up only for a user edit, not while a preset is being applied, and only
        // if it is not already showing.
        if (userEdit && !plugin_.Flags().applyFlag.load() && CurrentPage() != kPageIr)
            ShowSectionPage(kPageIr);
        break;
    case kParamIrMode7:
    case kParamIrMode8:
        IrPositionMode(index, v);
        break;
    case kParamAutoFilterOn:
        if (v != 0)
            g->ShowGroup(kGroupFilterLed);
        else
            g->HideGroup(kGroupFilterLed);
        break;
    case kParamScroll:
        PlaceRows();
        break;
    case kParamPresetListRow:
        // A list row change counts as a click only when it comes from a user edit; queued steps
        // pass over it.
        if (userEdit) ListEvent();
        break;
    case kParamCustomIrBank:
        ShowCustomIrBank(v);
        break;
    case kParamIrSlotLeft:
    case kParamIrSlotRight:
        if (userEdit) ClickIrSlot(index, v);
        break;
    default:
        break;
    }
    // Page switching runs after the readouts, so the new page already shows current values.
    if (userEdit) SwitchPageFor(index);
}

void EditorUi::FeedGraphs(int index, int v) {
    // The graph is absent before the pages are built and after Detach; then nothing is fed.
    DynamicsResponseGraph* graph = controls.dynamicsGraph;
    if (!graph) return;
    switch (index) {
    case kParamGate:
        graph->SetLowerKnee(GateThresholdDb(v));
        break;
    case kParamGateRatio:
        // The gate's slope below the knee is the reciprocal of its ratio.
        graph->SetLowerSlope(1.0 / GateRatio(v));
        break;
    case kParamDynamics:
        graph->SetUpperKnee(DynamicsThresholdDb(v));
        if (CurrentPage() == kPageDynamics) ShowDynamicsRatio();
        if (CurrentPage() == kPageDrive) {
            // Dynamics 64 is neutral (ratio 1.0). 65 and above use the compressor ratio; 63 and
            // below use the reciprocal of the expander ratio.
            const double ratio = v >= 65   ? CompressorRatio(ParamInt(kParamCompressorRatio))
                                 : v <= 63 ? 1.0 / ExpanderRatio(ParamInt(kParamExpanderRatio))
                                           : 1.0;
            graph->SetUpperRatio(ratio);
        }
        break;
    case kParamCompressorRatio:
        // A ratio knob reshapes the graph only while its own value readout is visible.
        if (Control* c = ByTag(kTagCompRatioValue); c && !c->IsHidden())
            graph->SetUpperRatio(CompressorRatio(v));
        break;
    case kParamExpanderRatio:
        if (Control* c = ByTag(kTagExpRatioValue); c && !c->IsHidden())
            graph->SetUpperRatio(1.0 / ExpanderRatio(v));
        break;
    default:
        break;
    }
}

// Mode 0 means the factory IR: the position's gain knob and import control are disabled, and its
// name row shows the factory name. Any other mode names the user IR slot.
void EditorUi::IrPositionMode(int index, int v) {
    const bool first = index == kParamIrMode7;
    SetControlDisabled(first ? kTagIrGainKnob7 : kTagIrGainKnob8, v == 0);
    SetControlDisabled(first ? kTagIrImport7 : kTagIrImport8, v == 0);
    const ControlTag row = first ? kTagIrName7 : kTagIrName8;
    if (v == 0) {
        SetText(row, plugin_.FactoryNames()[first ? 7 : 8]);
        return;
    }
    // The user IR of that position, by its slot number.
    const int high = ParamInt(first ? kParamUserIr7PresetMsb : kParamUserIr8PresetMsb);
    const int low = ParamInt(first ? kParamUserIr7Preset : kParamUserIr8Preset);
    if (const auto& name = plugin_.Transfers().slotViewName) SetText(row, name(128 * high + low));
}

// Does nothing for parameters without a page, when the page is already current, or while a preset
// is being applied.
void EditorUi::SwitchPageFor(int index) {
    const int page = PageFor(index);
    if (page == kPageNone || page == CurrentPage() || plugin_.Flags().applyFlag.load()) return;
    ShowSectionPage(page);
}

void EditorUi::ShowCustomIrBank(int bank) {
    const auto& name = plugin_.Transfers().slotViewName;
    // Row j of bank b shows slot kIrSlotsPerBank × b + j. Only the row holding chosenIrSlot_, an
    // absolute slot number, is coloured as chosen.
    for (int j = 0; j < kIrSlotsPerBank; ++j) {
        TextControl* row = controls.irSlotRows[j];
        if (!row) continue;
        const int slot = kIrSlotsPerBank * bank + j;
        if (name) row->SetStr(name(slot));
        row->SetTextColour(slot == chosenIrSlot_ ? kColourIrSlotRowChosen : kColourIrSlotRow);
    }
}

// The left column gives rows 0 to kIrSlotsPerColumn - 1, and the right column adds
// kIrSlotsPerColumn. The value is clamped into one column first.
void EditorUi::ClickIrSlot(int index, int v) {
    const int row =
        std::clamp(v, 0, kIrSlotsPerColumn - 1) + (index == kParamIrSlotRight ? kIrSlotsPerColumn : 0);
    const int bank = ParamInt(kParamCustomIrBank);
    const int previous = chosenIrSlot_ - kIrSlotsPerBank * bank;
    // The old choice is recoloured only if it lies in the bank now shown; otherwise its row
    // belongs to another slot.
    if (previous >= 0 && previous < kIrSlotsPerBank && controls.irSlotRows[previous])
        controls.irSlotRows[previous]->SetTextColour(kColourIrSlotRow);
    chosenIrSlot_ = kIrSlotsPerBank * bank + row;
    if (controls.irSlotRows[row]) controls.irSlotRows[row]->SetTextColour(kColourIrSlotRowChosen);
}

void EditorUi::VoicingsDetected() {
    // Detected voicings matter only on the drive page. From another thread the work is queued
    // through presetPageAction_.
    if (CurrentPage() != kPageDrive) return;
    if (OnUiThread())
        ShowDrivePageForPreset();
    else
        plugin_.ScreenQueue().RunOnUi(presetPageAction_);
}

void EditorUi::ShowDrivePageForPreset() {
    // Compression follows the preset's Dynamics on the drive page: the
    // program applies it, so it is neither sent nor taken for the user's edit.
    auto& applying = plugin_.SharedFlags().applyFlag;
    auto& tracking = plugin_.SharedFlags().editTracking;
    // exchange and the later stores restore whatever the flags held before, so a call made during
    // an apply leaves the apply flag set.
    const bool was = applying.exchange(true);
    const bool wasTracking = tracking.exchange(false);
    ShowSectionPage(kPageDrive);
    tracking.store(wasTracking);
    applying.store(was);
}

// Run once after the build, so the graph matches the current gate and dynamics values before any
// parameter changes.
void EditorUi::PrimeGraphs() {
    for (int index : {kParamGate, kParamGateRatio, kParamDynamics})
        FeedGraphs(index, ParamInt(index));
}

void EditorUi::IdleDisplay() {
    if (!canvas_.load()) return;
    // A preset arrived: the highlight goes to its row, wherever a press left it.
    if (const int arrivals = plugin_.PresetArrivals(); arrivals != arrivalsSeen_) {
        arrivalsSeen_ = arrivals;
        HighlightOnly(plugin_.SelectedPresetRow());
    }
    // An arriving preset, a loaded preset file or a librarian write may have
    // ended a comparison: the switch shows whether one runs.
    ShowCompareState();
    // Preset stepping while the up or down switch is held.
    if ((upHeld_ || downHeld_) && !askAtRelease_) {
        // Steps only when the count before the increment is non-negative. From 0, ticks 4, 8, …,
        // 20 give five spaced steps, then every tick past 20 steps.
        const int before = repeatTicks_++;
        if (before >= 0 && ((repeatTicks_ % 4 == 0 && repeatTicks_ <= 20) || repeatTicks_ > 20))
            StepPreset(upHeld_ ? 1 : -1);
    }
    // Blinking while a save or a selection is armed.
    if (!plugin_.SaveArmed()) {
        // The pedal answered (or the save was disarmed): nothing to wait for.
        saveWaitOver_ = false;
        blinkCounting_ = false;
    }
    // A local copy is passed so BlinkStep can clear it after ten blinks. The save is then
    // disarmed, and saveWaitOver_ stops blinking until SaveArmed reports false.
    bool saveArmed = plugin_.SaveArmed() && !saveWaitOver_;
    if (saveArmed) {
        // With period 8 and hide phase 2, the number shows for phases 0–1 and hides for 2–7. The
        // selection blink (16, 4) shows for 0–3 and hides for 4–15.
        BlinkStep(8, 2, saveArmed);
        // Ten blinks without the pedal's answer: the save is given up.
        if (!saveArmed) plugin_.DisarmSave();
        saveWaitOver_ = !saveArmed;
    } else if (selectArmed_) {
        BlinkStep(16, 4, selectArmed_);
    } else {
        // With nothing armed, the phase resets so the next blink starts visible.
        blinkPhase_ = 0;
        ShowNumber(true);
    }
    if (irLibrary) irLibrary->Idle();
    RefreshSearch();
    // Digits typed on the list, once the typing pauses.
    if (digitJump_.Complete(canvas_.load()->NowMs())) FinishDigitJump();
}

// Reports whether IdleDisplay still has work each tick; it covers the same conditions IdleDisplay
// acts on, so a new idle behaviour needs its condition here too.
bool EditorUi::IdleDisplayNeedsTicks() const {
    if (!canvas_.load()) return false;
    const Control* number = ByTag(kTagNumberDisplay);
    return plugin_.PresetArrivals() != arrivalsSeen_ || upHeld_ || downHeld_ || plugin_.SaveArmed() ||
           saveWaitOver_ || blinkCounting_ || selectArmed_ || blinkPhase_ != 0 ||
           (number && number->IsHidden()) || (irLibrary && irLibrary->NeedsTicks()) || digitJump_.Pending() ||
           (filter_.Active() && RowTextsChanged());
}

// While a switch is held the number is neither shown nor hidden here, to avoid flicker during
// stepping.
void EditorUi::BlinkStep(int period, int hidePhase, bool& armed) {
    const bool stepping = upHeld_ || downHeld_;
    if (blinkPhase_ == 0 && !stepping) ShowNumber(true);
    if (blinkPhase_ == hidePhase && !stepping) ShowNumber(false);
    // blinkCount_ starts at 0 after a save key press, so the 11th visit to phase 0 (ten full
    // periods) ends the wait and leaves the number shown.
    if (blinkPhase_ == 0 && blinkCounting_ && ++blinkCount_ > 10) {
        armed = false;
        blinkCounting_ = false;
        blinkCount_ = 0;
        ShowNumber(true);
    }
    blinkPhase_ = (blinkPhase_ + 1) % period;
}

void EditorUi::ShowNumber(bool visible) const {
    SetControlHidden(kTagNumberDisplay, !visible);
}

// ---- 3. Section pages and voicing buttons -----------------------------------------------

void EditorUi::ShowSectionPage(int page) {
    // Section pages change only on the UI thread; other threads queue the page through
    // showPageAction_.
    if (!OnUiThread()) {
        plugin_.ScreenQueue().RunOnUi(showPageAction_, page);
        return;
    }
    Canvas* g = canvas_.load();
    if (!g) return;
    const PageLayout* layout = nullptr;
    for (const auto& l : kPages)
        if (l.page == page) layout = &l;
    if (!layout) return;

    // Everything is hidden before the layout's groups are shown. currentPage_ changes only once a
    // known layout has been found.
    if (controls.dynamicsGraph) controls.dynamicsGraph->SetHidden(true);
    for (const char* group : kSectionGroups)
        g->HideGroup(group);
    currentPage_.store(page);

    if (controls.dynamicsGraph) controls.dynamicsGraph->SetHidden(!layout->dynamicsGraph);
    SetControlHidden(kTagClickToEditIr, !layout->clickToEditIr);
    for (const char* group : layout->groups)
        if (group) g->ShowGroup(group);
    if (layout->hidesFilterGroup) g->HideGroup(kGroupFilter);
    if (page == kPageDynamics) ShowDynamicsRatio();

    // On the drive page, Dynamics 64–127 maps to compression (v − 64) / 63; for example, 64 gives
    // 0, 95 gives about 0.49 and 127 gives 1. Lower values set compression to its normalised 0
    // through OnParamChange as a UI change.
    if (page == kPageDrive) {
        // Compression follows Dynamics on the drive page.
        const int dynamics = ParamInt(kParamDynamics);
        if (dynamics > 63) {
            const double normalised = (dynamics - 64) / 63.0;
            plugin_.SetParamAndNotify(kParamCompression, normalised);
            plugin_.QueueParamForControls(kParamCompression, normalised, true);
        } else if (Param* compression = plugin_.GetParam(kParamCompression)) {
            compression->SetValue(compression->ValueFromNormal(0.0));
            plugin_.OnParamChange(kParamCompression, kUI, -1);
            plugin_.QueueParamForControls(kParamCompression, compression->Value(), false);
        }
    }
}

// The dynamics page shows the compressor's ratio and timing above the centre
// of Dynamics and the expander's below it.
void EditorUi::ShowDynamicsRatio() {
    Canvas* g = canvas_.load();
    if (!g) return;
    // The dynamics page counts 64 as compressor, while the drive-page graph treats 64 as neutral.
    const bool compressor = ParamInt(kParamDynamics) >= 64;
    g->ShowGroup(compressor ? kGroupComp : kGroupExp);
    g->HideGroup(compressor ? kGroupExp : kGroupComp);
    if (controls.dynamicsGraph)
        controls.dynamicsGraph->SetUpperRatio(compressor
                                                  ? CompressorRatio(ParamInt(kParamCompressorRatio))
                                                  : 1.0 / ExpanderRatio(ParamInt(kParamExpanderRatio)));
}

void EditorUi::LightAmpVoicing(int k) {
    // Lights button k and clears the others, so at most one is lit; a k outside the range clears
    // them all.
    for (int i = 0; i < kNumAmpModels; ++i)
        if (Control* c = ByTag(kTagAmpModelFirst + i)) c->SetValueFromDelegate(i == k ? 1.0 : 0.0);
}

void EditorUi::LightAmbienceVoicing(int k) {
    for (int i = 0; i < kNumReverbTypes; ++i)
        if (Control* c = ByTag(kTagReverbTypeFirst + i)) c->SetValueFromDelegate(i == k ? 1.0 : 0.0);
}

} // namespace tolvane::ui
