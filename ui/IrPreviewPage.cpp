// The IR preview's overlay, built hidden after the other overlays so that it
// lies over all of them: a backdrop that keeps clicks from the page beneath,
// a card in the look of the other overlay pages, the response graph on the left,
// the file's facts and the choices on the right, the target slot below, and
// CANCEL and LOAD.

#include "device/Tolvane.h"
#include "ui/IrPreview.h"
#include "ui/IrPreviewControls.h"
#include "ui/IrPreviewGraph.h"
#include "ui/PageBuilder.h"

namespace tolvane::ui {

namespace {

constexpr Rect kWholeCanvas{0, 0, 1920, 1200};
constexpr Rect kCard{220, 150, 1700, 1060};
// The WAV's curve in the response graph's own colour, the replaced IR's in
// a warm one that tells them apart at a glance.
constexpr Colour kWavCurve{255, 100, 255, 255};
constexpr Colour kCurrentCurve{255, 255, 176, 64};
constexpr Colour kChosenFace{255, 51, 255, 255};
constexpr Colour kWarning{255, 255, 196, 96};
constexpr Colour kSwitchOff{255, 116, 116, 116};

// The right-hand column: captions, then the controls beside them.
constexpr float kCaptionL = 1100.f, kCaptionR = 1320.f, kControlL = 1330.f, kColumnR = 1675.f;

IrPreview& Preview(EditorUi& u) {
    return u.Preview();
}

} // namespace

void AddIrPreview(PageBuilder& b) {
    const char* group = kGroupIrPreview;
    IrPreview& preview = b.ui->Preview();
    IrPreview::Controls& c = preview.controls;

    // Clicks beside the card do nothing: only CANCEL, X or Escape leave.
    b.Button(kWholeCanvas, "", b.styles.backdrop, group, nullptr);
    b.g.AddControl(std::make_unique<OverlayCardControl>(kWholeCanvas, kCard, "IMPULSE RESPONSE PREVIEW"),
                   kNoTag, group);
    b.Button(
        {1620, 170, 1675, 210}, "X", b.styles.ButtonAt(30), group, [](EditorUi& u) { Preview(u).Cancel(); },
        kTagIrPreviewClose);

    c.graph =
        b.g.AddControl(std::make_unique<IrPreviewGraph>(Rect{260, 240, 1060, 720}, kWavCurve, kCurrentCurve),
                       kTagIrPreviewGraph, group);
    c.graph->SetRanges(20, 20480, 100, 30);

    const TextStyle caption = b.styles.label.WithSize(20)
                                  .WithAlign(HAlign::Near)
                                  .WithVAlign(VAlign::Middle)
                                  .WithColour(colours::kGrey200);
    const TextStyle note = b.styles.panelText.WithSize(16).WithAlign(HAlign::Near).WithVAlign(VAlign::Middle);
    const TextStyle line = b.styles.panelText.WithAlign(HAlign::Near).WithVAlign(VAlign::Middle);
    auto captionAt = [&](float top, const char* text) {
        b.Text({kCaptionL, top, kCaptionR, top + 40}, text, caption, group);
    };
    // The IR page's MODE switches, with the handle grey while off.
    VectorStyle switchStyle = b.styles.knob.WithRoundness(1.f);
    switchStyle.colours[kForeground] = kSwitchOff;
    auto switchAt = [&](float top, ControlTag tag, std::function<void(IrPreview&, bool)> set) {
        auto* s =
            b.g.AddControl(std::make_unique<VectorSlideSwitchControl>(
                               Rect{kControlL, top + 6, kControlL + 60, top + 34}, kNoParam, "", switchStyle),
                           tag, group);
        auto owner = b.ui;
        s->SetOnAction([owner, set](Control* sw) { set(owner->Preview(), sw->GetValue() > 0.5); });
        return s;
    };

    // The name the slot will carry, and what the file is.
    b.Text({kCaptionL, 240, kColumnR, 268}, "NAME", caption, group);
    TextStyle name = b.styles.body.WithSize(24).WithVAlign(VAlign::Middle).WithColour(colours::kLightGrey);
    c.name = b.g.AddControl(std::make_unique<EditableTextControl>(Rect{kCaptionL, 272, kColumnR, 314}, "",
                                                                  name, colours::kDarkGrey),
                            kTagIrPreviewName, group);
    c.name->SetMaxChars(ir::kNameLength);
    {
        auto owner = b.ui;
        c.name->SetOnAction([owner](Control* field) {
            owner->Preview().SetName(static_cast<TextControl*>(field)->GetStr());
        });
    }
    c.file = b.Text({kCaptionL, 322, kColumnR, 350}, "", line, group, kTagIrPreviewFile);
    c.file->SetElide(true);
    c.facts = b.Text({kCaptionL, 350, kColumnR, 378}, "", line.WithColour(colours::kGrey200), group,
                     kTagIrPreviewFacts);

    // Channel: stereo files only; a note stands in its place otherwise.
    captionAt(404, "CHANNEL");
    c.channelNote = b.Text({kControlL, 404, kColumnR, 444}, "", note, group, kTagIrPreviewChannelNote);
    {
        auto owner = b.ui;
        c.channel =
            b.g.AddControl(std::make_unique<ChoiceRowControl>(
                               Rect{kControlL, 404, kColumnR, 444},
                               std::vector<std::string>{"LEFT", "RIGHT", "MIX"}, b.styles.button, kChosenFace,
                               [owner](Control* row) {
                                   const int chosen = static_cast<ChoiceRowControl*>(row)->Chosen();
                                   owner->Preview().SetChannel(chosen == 1   ? IrChannel::Right
                                                               : chosen == 2 ? IrChannel::Mix
                                                                             : IrChannel::Left);
                               }),
                           kTagIrPreviewChannel, group);
    }

    // The fade before the cut at 1200 samples, and its length.
    captionAt(464, "FADE OUT");
    c.fade = switchAt(464, kTagIrPreviewFade, [](IrPreview& p, bool on) { p.SetFade(on); });
    {
        auto owner = b.ui;
        c.fadeMs = b.g.AddControl(
            std::make_unique<VectorNumberBoxControl>(
                Rect{1405, 464, 1525, 504}, kNoParam,
                [owner](Control* box) {
                    owner->Preview().SetFadeMs(static_cast<VectorNumberBoxControl*>(box)->GetRealValue());
                },
                "", b.styles.base, IrConvertChoices{}.fadeMs, kShortestFadeMs, kLongestFadeMs, "%.1f ms"),
            kTagIrPreviewFadeMs, group);
    }
    b.Text({1535, 464, kColumnR, 504}, "before the cut", note, group);

    // The level the pedal will play it at, and matching the replaced IR's.
    captionAt(524, "LEVEL");
    c.level =
        b.Text({kControlL, 524, kColumnR, 564}, "",
               b.styles.value.WithAlign(HAlign::Near).WithVAlign(VAlign::Middle), group, kTagIrPreviewLevel);
    captionAt(584, "MATCH LOUDNESS");
    c.match = switchAt(584, kTagIrPreviewMatch, [](IrPreview& p, bool on) { p.SetMatchLoudness(on); });
    c.matchNote = b.Text({1405, 584, kColumnR, 624}, "", note, group, kTagIrPreviewMatchNote);
    c.matchNote->SetElide(true);

    // The earlier editor's conversion, for results that must match it.
    captionAt(644, "EARLIER CONVERSION");
    c.design = switchAt(644, kTagIrPreviewDesign, [](IrPreview& p, bool on) { p.SetDesignConversion(on); });
    b.Text({1405, 644, kColumnR, 684}, "first channel, linear, no fade", note, group);

    // Where it goes, who else plays that slot, and a free one.
    const TextStyle body =
        b.styles.body.WithSize(22).WithVAlign(VAlign::Middle).WithColour(colours::kLightGrey);
    c.target = b.Text({260, 750, kColumnR, 786}, "", body, group, kTagIrPreviewTarget);
    c.target->SetElide(true);
    c.sharers = b.Text({260, 790, kColumnR, 826}, "", body.WithColour(kWarning), group, kTagIrPreviewSharers);
    c.sharers->SetElide(true);
    c.freeSlotButton = b.Button(
        {260, 846, 520, 892}, "USE A FREE SLOT", b.styles.ButtonAt(20), group,
        [](EditorUi& u) { Preview(u).UseFreeSlot(); }, kTagIrPreviewFreeSlot);
    c.freeSlotNote = b.Text({540, 846, kColumnR, 892}, "", body, group, kTagIrPreviewFreeSlotNote);

    b.Button(
        {1290, 970, 1470, 1025}, "CANCEL", b.styles.ButtonAt(20), group,
        [](EditorUi& u) { Preview(u).Cancel(); }, kTagIrPreviewCancel);
    b.Button(
        {1495, 970, 1675, 1025}, "LOAD", b.styles.ButtonAt(20), group, [](EditorUi& u) { Preview(u).Load(); },
        kTagIrPreviewLoad);
    b.g.HideGroup(group);
}

} // namespace tolvane::ui
