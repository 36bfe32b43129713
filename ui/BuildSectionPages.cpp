// The effect section pages of the lower half of the main page: knob columns
// with captions, read-outs and units, the amp-model and reverb-type buttons,
// the section titles, and the impulse-response section.

#include "device/Tolvane.h"
#include "toolkit/SvgKnobControl.h"
#include "ui/IrListSelectControl.h"
#include "ui/PageBuilder.h"

#include <string_view>
#include <vector>

namespace tolvane::ui {

namespace {

// Builds the effect section pages of the main page from static tables. AddEffectSections walks
// Sections() in order and gives each column a caption, knob, tagged read-out and unit. It inserts
// the reverb-type buttons before the ambience columns and the amp-model buttons before the drive
// columns, then adds the setting rows and the tab rows. AddIrSectionPanel draws the IR panel and
// all the section titles. It adds two rows of user-IR controls and disables their gain knobs and
// import buttons. AddIrList adds nine tagged name rows over a select control, plus the selector
// slider.
struct Column {
    float x;
    const char* caption;
    int param;
    // The read-out text gets this tag so other code can find it and rewrite it; initial is the
    // text shown until then.
    ControlTag readoutTag;
    const char* initial;
    const char* unit; // none for a ratio: its read-out carries its own ":1"
    // Among the columns in Sections(), only the analog-sim column sets a caption tag.
    ControlTag captionTag = kNoTag;
};

struct Section {
    const char* group;
    bool driveRows; // the drive and pre-amp sections sit 70 units lower
    // Each column is placed at its x and is 200 units wide.
    std::vector<Column> columns;
};

// tag and the top-left corner place the button. Its position in its array is the index passed to
// the button handler.
struct SelectorButton {
    ControlTag tag;
    float x, y;
    const char* bitmap;
};

// Five buttons in one row at y 730. AddEffectSections passes kNumReverbTypes as the count, so that
// value must not exceed five.
constexpr SelectorButton kReverbTypes[] = {
    {73, 354, 730, "radio-room.png"},  {74, 517, 730, "radio-hall.png"},   {75, 657, 730, "radio-spring.png"},
    {76, 798, 730, "radio-plate.png"}, {77, 938, 730, "radio-chorus.png"},
};

// Two rows of five at y 730 and 766, so indices 0–4 are the top row and 5–9 the lower one.
// kNumAmpModels must not exceed ten.
constexpr SelectorButton kAmpModels[] = {
    {78, 354, 730, "amp-blond.png"},     {79, 517, 730, "amp-liverpool.png"},
    {80, 657, 730, "amp-british.png"},   {81, 798, 730, "amp-caliclassic.png"},
    {82, 938, 730, "amp-boutiquea.png"}, {83, 354, 766, "amp-tweed.png"},
    {84, 517, 766, "amp-topboost.png"},  {85, 657, 766, "amp-plexi.png"},
    {86, 798, 766, "amp-calimetal.png"}, {87, 938, 766, "amp-boutiqueb.png"},
};

// Sections in add order; the reverb-type buttons come before the first, the
// amp-model buttons before "drivecontrols".
const std::vector<Section>& Sections() {
    // A function-local static, so the vector and its nested column vectors are built on the first
    // call only. One column sits at x 630, two at 480 and 760, and three at 380, 630 and 880.
    static const std::vector<Section> sections = {
        {kGroupAmbience,
         false,
         {{480, "LEVEL", kParamReverb, kTagReverbLevelValue, "0.00", "%"},
          {760, "DECAY", kParamReverbDecayTime, kTagDecayValue, "0.00", "%"}}},
        {kGroupAnalogSim,
         false,
         {{630, "SMOOTHING", kParamAnalogSim, kTagAnalogSimValue, "Bypass", "%", kTagAnalogSimCaption}}},
        {kGroupGate,
         false,
         {{380, "THRESHOLD", kParamGate, kTagGateThresholdValue, "0.00", "dB"},
          {630, "RATIO", kParamGateRatio, kTagGateRatioValue, "1:1", ""},
          {880, "RELEASE", kParamGateRelease, kTagGateReleaseValue, "50", "ms"}}},
        {kGroupLevel, false, {{630, "LEVEL", kParamLevel, kTagLevelValue, "0.00", "%"}}},
        {kGroupDrive,
         true,
         {{380, "PRE-AMP", kParamGain, kTagGainValue, "50.00", "%"},
          {630, "PRESENCE", kParamCrunch, kTagPresenceValue, "0.00", "%"},
          {880, "COMPRESSION", kParamCompression, kTagCompressionValue, "0.00", "%"}}},
        {kGroupPreamp, true, {{630, "PARALLEL CLEAN", kParamCleanInputLevel, kTagCleanValue, "50.0", "%"}}},
        {kGroupDynamics, false, {{480, "THRESHOLD", kParamDynamics, kTagDynamicsValue, "0.00", "dB"}}},
        {kGroupComp, false, {{760, "RATIO", kParamCompressorRatio, kTagCompRatioValue, "1:1", ""}}},
        {kGroupExp, false, {{760, "RATIO", kParamExpanderRatio, kTagExpRatioValue, "1:1", ""}}},
        {kGroupBuzz,
         false,
         {{480, "GAIN", kParamBuzz, kTagBuzzGainValue, "0.00", "dB"},
          {760, "QUALITY", kParamBuzzQ, kTagBuzzQValue, "0.00", "Level"}}},
        {kGroupPunch,
         false,
         {{380, "GAIN", kParamPunch, kTagPunchGainValue, "0.00", "dB"},
          {630, "FREQUENCY", kParamPunchFreq, kTagPunchFreqValue, "0.00", "Hz"},
          {880, "QUALITY", kParamPunchQ, kTagPunchQValue, "0.00", "Level"}}},
        {kGroupCrunch, false, {{760, "QUALITY", kParamCrunchQ, kTagCrunchQValue, "0.00", "Level"}}},
        {kGroupLow,
         false,
         {{480, "GAIN", kParamLow, kTagLowGainValue, "0.00", "dB"},
          {760, "QUALITY", kParamLowQ, kTagLowQValue, "0.00", "Level"}}},
        {kGroupMid,
         false,
         {{380, "GAIN", kParamMid, kTagMidGainValue, "0.00", "dB"},
          {630, "FREQUENCY", kParamMidShift, kTagMidFreqValue, "0.00", "Hz"},
          {880, "QUALITY", kParamMidQ, kTagMidQValue, "0.00", "Level"}}},
        {kGroupHigh,
         false,
         {{480, "GAIN", kParamHigh, kTagHighGainValue, "0.00", "dB"},
          {760, "QUALITY", kParamHighQ, kTagHighQValue, "0.00", "Level"}}},
        {kGroupAutoFilter, false, {{630, "LEVEL", kParamAutoFilterLevel, kTagAutoFilterValue, "0.00", "%"}}},
    };
    return sections;
}

// Only the dynamics title sets a tag; the others keep kNoTag.
struct Title {
    const char* group;
    const char* text;
    ControlTag tag = kNoTag;
};

// kGroupComp and kGroupExp have no entry here, so those pages get no title from this table.
constexpr Title kTitles[] = {
    {kGroupAmbience, "AMBIENCE"},
    {kGroupAnalogSim, "ANALOG SIM."},
    {kGroupGate, "GATE"},
    {kGroupLevel, "MASTER LEVEL"},
    {kGroupDrive, "DRIVE"},
    {kGroupPreamp, "PRE-AMP"},
    {kGroupDynamics, "DYNAMICS", kTagDynamicsTitle},
    {kGroupBuzz, "BUZZ FILTER"},
    {kGroupPunch, "PUNCH FILTER"},
    {kGroupCrunch, "CRUNCH FILTER"},
    {kGroupLow, "LOW FILTER"},
    {kGroupMid, "MID FILTER"},
    {kGroupHigh, "HIGH FILTER"},
    {kGroupAutoFilter, "AUTO FILTER"},
};

// ---- Section tabs ----------------------------------------------------------------
// Every page of a family carries the family's row of tabs along the bottom of
// the section panel, its own tab lit, so each page is one click from the
// others: the drive pages, the filter pages and the dynamics pages.
struct Tab {
    const char* label;
    int page;
    // The page whose group receives a full copy of its family's tab row.
    const char* group; // the page's own group, which carries its copy of the row
};

// Three families of three, seven and three pages, built once on first call.
const std::vector<std::vector<Tab>>& TabFamilies() {
    static const std::vector<std::vector<Tab>> families = {
        {{"DRIVE", kPageDrive, kGroupDrive},
         {"PRE-AMP", kPagePreamp, kGroupPreamp},
         {"ANALOG", kPageAnalogSim, kGroupAnalogSim}},
        {{"LOW", kPageLowFilter, kGroupLow},
         {"MID", kPageMidFilter, kGroupMid},
         {"HIGH", kPageHighFilter, kGroupHigh},
         {"BUZZ", kPageBuzzFilter, kGroupBuzz},
         {"PUNCH", kPagePunchFilter, kGroupPunch},
         {"CRUNCH", kPageCrunchFilter, kGroupCrunch},
         {"AUTO", kPageAutoFilter, kGroupAutoFilter}},
        {{"GATE", kPageGate, kGroupGate},
         {"DYNAMICS", kPageDynamics, kGroupDynamics},
         {"LEVEL", kPageLevel, kGroupLevel}},
    };
    return families;
}

// Tab k of a row starts at 440 + 101k. For example, the seventh filter tab (k 6) spans x
// 1046–1142, and every tab spans y 1132–1168.
inline constexpr float kTabLeft = 440.f;
inline constexpr float kTabTop = 1132.f;
inline constexpr float kTabWidth = 96.f;
inline constexpr float kTabHeight = 36.f;
inline constexpr float kTabGap = 5.f;

// For each page of a family, the whole row is added into that page's group, so n pages add n × n
// buttons: 9 + 49 + 9 = 67 in all. The lambda captures page by value, so each button opens its own
// page.
void AddSectionTabs(PageBuilder& b) {
    const VectorStyle tab = b.styles.ButtonAt(15).WithRoundness(0.3f);
    // The lit tab: the section colour with dark text, as the chosen amp model.
    const VectorStyle lit = tab.WithColour(kForeground, Colour{255, 51, 255, 255})
                                .WithColour(kPressed, Colour{255, 51, 255, 255});
    for (const auto& family : TabFamilies()) {
        for (const Tab& owner : family) {
            float x = kTabLeft;
            for (const Tab& t : family) {
                const int page = t.page;
                b.Button({x, kTabTop, x + kTabWidth, kTabTop + kTabHeight}, t.label,
                         t.page == owner.page ? lit : tab, owner.group,
                         [page](EditorUi& u) { u.ShowSectionPage(page); });
                x += kTabWidth + kTabGap;
            }
        }
    }
}

// ---- Further settings ----------------------------------------------------------
// Settings of a section without a knob of their own: a caption and a value
// box that opens a list (for named values) or takes a typed number.
struct SettingRow {
    const char* group;
    const char* caption;
    int param;
    float x, y;
};

// Most rows sit in a column at x 965, 50 units apart. The gate's ATTACK row is the exception at
// 630, 1050.
constexpr SettingRow kSettingRows[] = {
    {kGroupGate, "ATTACK", kParamGateAttack, 630, 1050},
    {kGroupComp, "ATTACK", kParamCompressorAttack, 965, 780},
    {kGroupComp, "RELEASE", kParamCompressorRelease, 965, 830},
    {kGroupComp, "OUTPUT", kParamCompressorOutputGain, 965, 880},
    {kGroupExp, "ATTACK", kParamExpanderAttack, 965, 780},
    {kGroupExp, "RELEASE", kParamExpanderRelease, 965, 830},
    {kGroupExp, "OUTPUT", kParamExpanderOutputGain, 965, 880},
    {kGroupDynamics, "LOOKAHEAD", kParamLookahead, 965, 930},
    {kGroupDynamics, "AUTO GAIN", kParamAutoGain, 965, 980},
    {kGroupAmbience, "MODE", kParamReverbMode, 965, 830},
    {kGroupAmbience, "MOD. DEPTH", kParamReverbModulationDepth, 965, 880},
    {kGroupAmbience, "MOD. RATE", kParamReverbModulationRate, 965, 930},
    {kGroupAnalogSim, "SOFT CLIP", kParamSoftClipping, 965, 800},
    {kGroupAnalogSim, "SIM. GAIN", kParamAnalogSimGain, 965, 850},
    {kGroupAnalogSim, "ANTI-ALIAS", kParamAntiAliasingFilter, 965, 900},
    {kGroupAutoFilter, "ATTACK", kParamAutoFilterAttack, 965, 830},
    {kGroupAutoFilter, "RELEASE", kParamAutoFilterRelease, 965, 880},
    {kGroupLevel, "TUNER", kParamTuner, 965, 830},
};

// Values that read better by name than by number.
struct NamedValues {
    // The name at position i becomes the display text for value i.
    int param;
    std::vector<const char*> names;
};

const std::vector<NamedValues>& ValueNames() {
    static const std::vector<NamedValues> names = {
        {kParamAutoGain, {"Off", "On"}},
        {kParamLookahead, {"Off", "On"}},
        {kParamTuner, {"Off", "Mute", "Bypass"}},
        {kParamReverbMode, {"Room", "Hall", "Arena", "Spring", "Plate"}},
    };
    return names;
}

// Display texts are added only to a parameter that has none yet. Calling this again therefore adds
// no duplicates, and a missing parameter is skipped. For example, kParamTuner gets 0 "Off", 1
// "Mute" and 2 "Bypass".
void AddSettingRows(PageBuilder& b) {
    for (const NamedValues& n : ValueNames()) {
        Param* p = b.plugin.GetParam(n.param);
        if (!p || p->NDisplayTexts() > 0) continue; // named once, for every window
        for (std::size_t i = 0; i < n.names.size(); ++i)
            p->AddDisplayText(static_cast<double>(i), n.names[i]);
    }
    const TextStyle caption =
        b.styles.panelText.WithSize(17).WithAlign(HAlign::Far).WithVAlign(VAlign::Middle);
    TextStyle value = b.styles.panelText.WithSize(20).WithVAlign(VAlign::Middle);
    value.colour = colours::kLightGrey;
    for (const SettingRow& r : kSettingRows) {
        // For a row at 965, 830, the caption covers x 965–1067 and the value box x 1073–1163 at y
        // 832–868, inset 2 units within the 40-unit row.
        b.Text({r.x, r.y, r.x + 102, r.y + 40}, r.caption, caption, r.group);
        b.g.AddControl(std::make_unique<CaptionControl>(Rect{r.x + 108, r.y + 2, r.x + 198, r.y + 38},
                                                        r.param, value, colours::kDarkGrey, false),
                       kNoTag, r.group);
    }
}

constexpr Colour kKnobReadout{255, 24, 24, 24};

// Layout from top to bottom: caption at 780–810, knob at 820–1020, read-out at 895–935 over the
// knob's face, and unit at 1020–1054. Drive rows shift all of these by 70, so their unit ends at
// 1124.
void AddColumn(PageBuilder& b, const char* group, bool driveRows, const Column& c) {
    const float dy = driveRows ? 70.f : 0.f;
    const float x = c.x;
    b.Text({x, 780 + dy, x + 200, 810 + dy}, c.caption, b.styles.label, group, c.captionTag);
    b.g.AddControl(std::make_unique<VectorKnobControl>(Rect{x, 820 + dy, x + 200, 1020 + dy}, c.param,
                                                       c.caption, b.styles.knob),
                   kNoTag, group);
    // The read-out sits on the knob's light disc, so it is drawn dark; the
    // unit goes under the knob, clear of the disc.
    b.Text({x, 895 + dy, x + 200, 935 + dy}, c.initial, b.styles.value.WithSize(40).WithColour(kKnobReadout),
           group, c.readoutTag);
    // Ratio columns pass an empty unit, which gives an empty text.
    b.Text({x, 1020 + dy, x + 200, 1054 + dy}, c.unit, b.styles.unit.WithSize(28), group);
}

// count must not exceed the length of buttons. The handler captures a copy of b.ui, the index k
// and amp by value, and passes the pressed control to AmpModelButton or ReverbTypeButton.
void AddSelectorButtons(PageBuilder& b, const char* group, const SelectorButton* buttons, int count,
                        bool amp) {
    auto ui = b.ui;
    for (int k = 0; k < count; ++k) {
        const SelectorButton& s = buttons[k];
        b.g.AddControl(std::make_unique<BitmapButtonControl>(s.x, s.y, b.g.LoadBitmap(s.bitmap, 2),
                                                             [ui, k, amp](Control* c) {
                                                                 if (amp)
                                                                     ui->AmpModelButton(k, *c);
                                                                 else
                                                                     ui->ReverbTypeButton(k, *c);
                                                             }),
                       s.tag, group);
    }
}

// The titles go over the IR section's panel, whose top edge they reach.
void AddSectionTitles(PageBuilder& b) {
    // Every title uses the same rectangle; they are told apart only by the group each belongs to.
    for (const Title& t : kTitles)
        b.Text({400, 664, 700, 734}, t.text, b.styles.title, t.group, t.tag);
    // The IR panel's picture starts at y 705: its title stays above the frame.
    b.Text({400, 652, 800, 702}, "IMPULSE RESPONSE", b.styles.title, kGroupIr);
}

} // namespace

void AddEffectSections(PageBuilder& b) {
    for (const Section& s : Sections()) {
        // Groups are compared by their text through string_view, not by pointer.
        if (std::string_view(s.group) == kGroupAmbience)
            AddSelectorButtons(b, s.group, kReverbTypes, kNumReverbTypes, false);
        if (std::string_view(s.group) == kGroupDrive)
            AddSelectorButtons(b, s.group, kAmpModels, kNumAmpModels, true);
        for (const Column& c : s.columns)
            AddColumn(b, s.group, s.driveRows, c);
    }
    // The setting rows and tab rows are added after all the section columns.
    AddSettingRows(b);
    AddSectionTabs(b);
}

// The picture is added before the titles. The upper row (y 1068–1106) holds the controls tagged 7
// and the lower row those tagged 8.
void AddIrSectionPanel(PageBuilder& b) {
    b.Picture(429, 705, "irbg.png", kGroupIr);
    AddSectionTitles(b);
    b.Button(
        {984, 1068, 1054, 1106}, "IMPORT", b.styles.ButtonAt(14), kGroupIr,
        [](EditorUi& u) { u.IrImport(true); }, kTagIrImport7);
    b.Button(
        {984, 1118, 1054, 1156}, "IMPORT", b.styles.ButtonAt(14), kGroupIr,
        [](EditorUi& u) { u.IrImport(false); }, kTagIrImport8);
    const VectorStyle mode = b.styles.knob.WithRoundness(1.f);
    b.g.AddControl(
        std::make_unique<VectorSlideSwitchControl>(Rect{740, 1072, 800, 1100}, kParamIrMode7, "MODE", mode),
        kTagIrMode7, kGroupIr);
    b.g.AddControl(
        std::make_unique<VectorSlideSwitchControl>(Rect{740, 1122, 800, 1150}, kParamIrMode8, "MODE", mode),
        kTagIrMode8, kGroupIr);
    b.g.AddControl(
        std::make_unique<SvgKnobControl>(Rect{815, 1070, 845, 1100}, b.vectorKnob, kParamUserIrGain7),
        kTagIrGainKnob7, kGroupIr);
    b.g.AddControl(
        std::make_unique<SvgKnobControl>(Rect{815, 1120, 845, 1150}, b.vectorKnob, kParamUserIrGain8),
        kTagIrGainKnob8, kGroupIr);
    const TextStyle value = b.styles.irValue.WithSize(22);
    b.Text({905, 1077, 955, 1127}, "0.00", value, kGroupIr, kTagIrGainValue7);
    b.Text({905, 1127, 955, 1161}, "0.00", value, kGroupIr, kTagIrGainValue8);
    // The IR library: every user IR slot, its name and the presets that play it.
    b.Button(
        {905, 660, 1055, 700}, "LIBRARY", b.styles.ButtonAt(16), kGroupIr,
        [](EditorUi& u) { u.OpenIrLibrary(); }, kTagIrLibraryOpen);
    // The user-IR controls wait for their MODE switch.
    for (ControlTag tag : {kTagIrGainKnob7, kTagIrImport7, kTagIrGainKnob8, kTagIrImport8})
        b.g.ControlByTag(tag)->SetDisabled(true);
}

// Nine rows, 50 apart, from y 713; the last covers 1113–1156. The select control spans 713–1163,
// which is 450 units, or 9 × 50. names is indexed 0 to 8, so FactoryNames() must hold at least
// nine entries. Row 0 has no tag, and rows 1–8 are tagged kTagIrRowBase + i.
void AddIrList(PageBuilder& b) {
    const auto& names = b.plugin.FactoryNames();
    for (int i = 0; i < 9; ++i) {
        const float top = 713.f + 50.f * static_cast<float>(i);
        b.Text({495, top, 725, top + 43}, names[i], b.styles.irRow, kGroupIr,
               i == 0 ? kNoTag : kTagIrRowBase + i, Colour{0, 38, 38, 38});
    }
    b.g.AddControl(
        std::make_unique<IrListSelectControl>(Rect{445, 713, 695, 1163}, kParamIrListRow, b.plugin), kNoTag,
        kGroupIr);
    // The slot picture goes in first, then the slider over it at x 374–424 and y 717–1149, bound
    // to kParamIrSelectorInverted.
    b.Picture(374, 713, "irslot.png", kGroupIr);
    b.g.AddControl(
        std::make_unique<BitmapSliderControl>(Rect{374, 717, 424, 1149}, b.mic, kParamIrSelectorInverted),
        kTagIrSlider, kGroupIr);
}

} // namespace tolvane::ui
