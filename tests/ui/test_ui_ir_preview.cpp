// The IR preview, pressed on the canvas of a connected editor. IMPORT on IR
// row 7 of factory preset 7 opens a WAV file in the preview instead of
// sending it; only LOAD sends. Slot 7, the one that IMPORT targets there, is
// also played by presets 31, 79 and 127.

#include "IrPreviewFixture.h"
#include "PagesFixture.h"

#include "device/IrUploadFiles.h"
#include "device/IrUploadRecord.h"
#include "library/LibraryTransferFiles.h"
#include "toolkit/TextEntryControl.h"
#include "toolkit/VectorControls.h"
#include "ui/IrPreview.h"
#include "ui/IrPreviewControls.h"
#include "ui/IrPreviewGraph.h"

#include <QImage>
#include <QLineEdit>

#include <functional>
#include <span>

namespace tolvane::testing {
namespace {

// The IMPORT button of IR row 7 on the IR page.
constexpr float kImportX = 1019.f, kImportY = 1087.f;
constexpr int kPreset = 7;
constexpr const char* kSharedQuestion = "The user IR slot this import replaces is also used by preset";

class IrPreviewTest : public PagesTest {
protected:
    void SetUp() override {
        plugin->SetTransferFiles(LibraryTransferFiles(folder.Path()));
        Connect();
        pedal.ChangePreset(kPreset);
        Pump();
        pages->ShowSectionPage(ui::kPageIr);
        Frame();
        ASSERT_EQ(plugin->CurrentPreset(), kPreset);
    }

    ui::IrPreview& Preview() { return pages->Preview(); }
    bool PreviewOpen() const { return !Hidden(ui::kTagIrPreviewLoad); }
    Control& ByTag(ControlTag tag) const { return *graphics->ControlByTag(tag); }
    // The middle of a control, pressed as the user would.
    void Press(ControlTag tag) {
        const Rect r = ByTag(tag).GetRect();
        ClickButton((r.L + r.R) / 2, (r.T + r.B) / 2);
        Frame();
    }
    void ChooseChannel(int index) {
        auto& row = dynamic_cast<ui::ChoiceRowControl&>(ByTag(ui::kTagIrPreviewChannel));
        const Rect r = row.ButtonRect(index);
        test::Click(*graphics, (r.L + r.R) / 2, (r.T + r.B) / 2);
    }
    void TypeName(const std::string& name) {
        Press(ui::kTagIrPreviewName);
        TextEntryControl* entry = graphics->GetTextEntryControl();
        ASSERT_TRUE(entry && entry->IsEditing());
        entry->Editor()->setText(QString::fromStdString(name));
        entry->Commit();
    }
    void Import(const std::string& path) {
        platform.file = path;
        ClickButton(kImportX, kImportY);
        Frame();
    }
    int SlotAt7() const { return ParamInt(kParamUserIr7PresetMsb) * 128 + ParamInt(kParamUserIr7Preset); }
    int PedalSlotAt7() const {
        const auto& edit = pedal.State().editBuffer;
        return edit[sim::kPresetValuesOffset + kParamUserIr7PresetMsb] * 128 +
               edit[sim::kPresetValuesOffset + kParamUserIr7Preset];
    }
    static std::string NameOf(const sim::IrData& record) {
        return std::string(record.begin() + ir::kNameOffset,
                           record.begin() + ir::kNameOffset + ir::kNameLength);
    }
    static std::int16_t SampleOf(const sim::IrData& record, int i) {
        const std::size_t at = ir::kSamplesOffset + 2 * static_cast<std::size_t>(i);
        return static_cast<std::int16_t>(record[at] | (record[at + 1] << 8));
    }
    std::string Stereo(const std::string& name, int frames = 1500, int rate = 44100) {
        return WriteMirroredStereoWav(folder.Path() / name, frames, rate);
    }
};

// IMPORT shows the file and sends nothing; CANCEL, X and Escape each close
// the preview with the pedal, the library and the page as they were.
TEST_F(IrPreviewTest, ImportOnlyPreviewsAndEveryWayOutLeavesAllAsItWas) {
    const std::string path = Stereo("MyCab_Bright.wav");
    const int off = plugin->PatchOffset();
    const struct {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"CANCEL", [&] { Press(ui::kTagIrPreviewCancel); }},
        {"X", [&] { Press(ui::kTagIrPreviewClose); }},
        {"Escape", [&] { plugin->HandleEditorCommand(EditorCommand::CloseOverlay); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        const sim::PedalState before = pedal.State();
        const auto cached = WavIrFiles(folder.Path()).ReadIrRecord(kPreset);
        const int slot = SlotAt7();
        const std::string row7 = Text(69);
        const auto mark = Mark();

        Import(path);
        Tick(5);
        ASSERT_TRUE(PreviewOpen());
        EXPECT_TRUE(SentSince(mark).empty());
        EXPECT_EQ(Text(ui::kTagIrPreviewName), "MyCab_Bright");
        EXPECT_EQ(Text(ui::kTagIrPreviewFile), "MyCab_Bright.wav");
        TypeName("   ");
        EXPECT_EQ(Text(ui::kTagIrPreviewName), "MyCab_Bright") << "a blank name is the file's";
        EXPECT_EQ(Text(ui::kTagIrPreviewFacts), "44100 Hz \xC2\xB7 stereo \xC2\xB7 0.03 s");
        EXPECT_EQ(Text(ui::kTagIrPreviewTarget).rfind("LOADS INTO Custom Bank 1 \xC2\xB7 slot 8", 0), 0u);
        EXPECT_EQ(Text(ui::kTagIrPreviewSharers),
                  "Presets " + std::to_string(31 + off) + ", " + std::to_string(79 + off) + ", " +
                      std::to_string(127 + off) + " play this slot too: LOAD asks first.");

        w.leave();
        Tick(5);
        EXPECT_FALSE(PreviewOpen());
        EXPECT_TRUE(SentSince(mark).empty());
        EXPECT_TRUE(pedal.State() == before);
        EXPECT_EQ(WavIrFiles(folder.Path()).ReadIrRecord(kPreset), cached);
        EXPECT_EQ(SlotAt7(), slot);
        EXPECT_EQ(Text(69), row7);
    }
}

// LOAD sends the channel chosen under the name typed, after the question
// about the presets sharing the slot, and row 7 then plays the slot. The
// right channel is the left one upside down, the mix of the two silence.
TEST_F(IrPreviewTest, LoadSendsTheChosenChannelUnderTheTypedName) {
    const std::string path = Stereo("Mirrored.wav");
    platform.answer = AskResult::Ok;
    std::optional<sim::IrData> left;
    for (int channel : {0, 1, 2}) {
        SCOPED_TRACE(channel);
        Import(path);
        ASSERT_TRUE(PreviewOpen());
        ChooseChannel(channel);
        TypeName("Bright Room " + std::to_string(channel));
        platform.asked.clear();
        Press(ui::kTagIrPreviewLoad);
        Tick(20);
        Frame();

        EXPECT_FALSE(PreviewOpen());
        ASSERT_FALSE(platform.asked.empty());
        EXPECT_EQ(platform.asked.front().rfind(kSharedQuestion, 0), 0u) << platform.asked.front();
        const sim::IrData& sent = pedal.State().userIrs[kPreset];
        EXPECT_EQ(NameOf(sent), ir::PadName("Bright Room " + std::to_string(channel)));
        EXPECT_EQ(Text(69), "Bright Room " + std::to_string(channel));
        EXPECT_EQ(PedalSlotAt7(), kPreset);
        if (channel == 0) {
            left = sent;
            EXPECT_GT(SampleOf(sent, 0), 0);
        } else {
            ASSERT_TRUE(left.has_value());
            for (int i = 0; i < ir::kSamples; ++i)
                ASSERT_EQ(SampleOf(sent, i), channel == 1 ? -SampleOf(*left, i) : 0) << "sample " << i;
        }
    }
}

// A No to that question keeps the preview open, so another slot can be chosen.
TEST_F(IrPreviewTest, DecliningTheSharedSlotKeepsThePreviewAndSendsNothing) {
    Import(Stereo("Kept.wav"));
    const auto mark = Mark();
    platform.answer = AskResult::Cancel;
    Press(ui::kTagIrPreviewLoad);
    Tick(5);
    EXPECT_TRUE(PreviewOpen());
    EXPECT_TRUE(SentSince(mark).empty());
}

// Every choice is shown at once: FADE and its length change the curve,
// the earlier conversion too (and greys out what it does not use), and
// MATCH LOUDNESS, possible only with the replaced IR cached, the level.
TEST_F(IrPreviewTest, ChoicesRedrawTheCurveAndTheLevelAtOnce) {
    // Long enough at 48 kHz to reach past the cut.
    const std::string path = Stereo("Long.wav", 3000, 48000);
    Import(path);
    ASSERT_TRUE(PreviewOpen());
    auto& graph = dynamic_cast<ui::IrPreviewGraph&>(ByTag(ui::kTagIrPreviewGraph));
    auto curve = graph.WavCurve();
    auto changedCurve = [&] {
        const bool changed = graph.WavCurve() != curve;
        curve = graph.WavCurve();
        return changed;
    };
    EXPECT_EQ(Preview().Gain(), ir::ComputeGain(Preview().Samples()));

    test::Click(*graphics, 1360, 484); // FADE off
    EXPECT_FALSE(Preview().Choices().fadeOut);
    EXPECT_TRUE(changedCurve());
    EXPECT_TRUE(ByTag(ui::kTagIrPreviewFadeMs).IsDisabled());
    test::Click(*graphics, 1360, 484); // on again
    const Rect box = ByTag(ui::kTagIrPreviewFadeMs).GetRect();
    test::Wheel(*graphics, (box.L + box.R) / 2, (box.T + box.B) / 2, 120);
    EXPECT_EQ(Preview().Choices().fadeMs, 6.0);
    EXPECT_EQ(dynamic_cast<VectorNumberBoxControl&>(ByTag(ui::kTagIrPreviewFadeMs)).DisplayText(), "6.0 ms");
    EXPECT_TRUE(changedCurve());

    test::Click(*graphics, 1360, 664); // EARLIER CONVERSION on
    EXPECT_TRUE(Preview().Choices().designConversion);
    EXPECT_TRUE(changedCurve());
    for (ControlTag tag : {ui::kTagIrPreviewChannel, ui::kTagIrPreviewFade, ui::kTagIrPreviewFadeMs})
        EXPECT_TRUE(ByTag(tag).IsDisabled()) << tag;
    test::Click(*graphics, 1360, 664);

    // Nothing of slot 7 in the library yet: nothing to match.
    EXPECT_TRUE(ByTag(ui::kTagIrPreviewMatch).IsDisabled());
    EXPECT_EQ(Text(ui::kTagIrPreviewMatchNote), "Nothing is cached for this slot to match.");
    Press(ui::kTagIrPreviewCancel);

    // A quiet IR in the slot: matching it lowers the level.
    IrSampleBuffer quiet{};
    quiet[0] = 0.05;
    ASSERT_TRUE(plugin->Cache().WriteIrRecord(kPreset, ir::BuildRecord(quiet, 1.0, "Quiet Cab")));
    Import(path);
    ASSERT_FALSE(ByTag(ui::kTagIrPreviewMatch).IsDisabled());
    const std::string level = Text(ui::kTagIrPreviewLevel);
    const double gain = Preview().Gain();
    curve = graph.WavCurve();
    test::Click(*graphics, 1360, 604); // MATCH LOUDNESS on
    EXPECT_TRUE(Preview().MatchLoudness());
    EXPECT_LT(Preview().Gain(), gain);
    EXPECT_NE(Text(ui::kTagIrPreviewLevel), level);
    EXPECT_FALSE(changedCurve()) << "the level leaves the curve alone";

    platform.answer = AskResult::Ok;
    Press(ui::kTagIrPreviewLoad);
    Tick(20);
    const sim::IrData& sent = pedal.State().userIrs[kPreset];
    EXPECT_EQ(sent[ir::kGainOffset] | (sent[ir::kGainOffset + 1] << 8), ir::GainWord(Preview().Gain()));
}

// The slot offered instead is one no cached preset plays; LOAD then asks
// nothing, row 7 plays the new slot and the shared one keeps its IR.
TEST_F(IrPreviewTest, AFreeSlotLeavesTheSharedIrToThePresetsThatPlayIt) {
    const sim::IrData shared = pedal.State().userIrs[kPreset];
    Import(Stereo("Fresh.wav"));
    ASSERT_TRUE(Preview().FreeSlot().has_value());
    const int free = *Preview().FreeSlot();
    EXPECT_NE(free, kPreset);
    for (int p = 0; p < sim::kNumPresetSlots; ++p)
        EXPECT_FALSE(PresetPlaysUserIr(std::span<const std::uint8_t, 256>(pedal.State().presets[p]), free))
            << p;
    EXPECT_EQ(Text(ui::kTagIrPreviewFreeSlotNote), ui::IrPreview::SlotText(free) + " is free.");

    Press(ui::kTagIrPreviewFreeSlot);
    EXPECT_EQ(Text(ui::kTagIrPreviewTarget).rfind("LOADS INTO " + ui::IrPreview::SlotText(free), 0), 0u);
    EXPECT_EQ(Text(ui::kTagIrPreviewSharers), "No other cached preset plays this slot.");
    EXPECT_TRUE(ByTag(ui::kTagIrPreviewFreeSlot).IsDisabled());
    platform.asked.clear();
    Press(ui::kTagIrPreviewLoad);
    Tick(20);
    Frame();

    EXPECT_TRUE(platform.asked.empty());
    EXPECT_EQ(NameOf(pedal.State().userIrs[free]), ir::PadName("Fresh"));
    EXPECT_EQ(pedal.State().userIrs[kPreset], shared);
    EXPECT_EQ(PedalSlotAt7(), free);
    EXPECT_EQ(SlotAt7(), free);
    EXPECT_EQ(Text(69), "Fresh");
}

// The WAV's curve is drawn over the one it replaces, each in its own colour
// (counted in the graph of the rendered page, written beside the test).
TEST_F(IrPreviewTest, TheGraphShowsBothCurvesInTheirColours) {
    IrSampleBuffer cabinet{};
    for (int i = 0; i < 400; ++i)
        cabinet[i] = (i % 3 ? -0.3 : 0.5) / (1 + i / 10);
    ASSERT_TRUE(plugin->Cache().WriteIrRecord(kPreset, ir::BuildRecord(cabinet, 0.5, "Old Cab 4x12")));
    Import(Stereo("MyCab_Bright.wav", 22000, 48000));
    ASSERT_TRUE(PreviewOpen());
    graphics->SetCanvasScale(1920, 1200, 1.f);
    const QImage page = graphics->RenderToImage();
    page.save(QString(TOLVANE_TEST_OUTPUT_DIR) + "/ir-preview.png");

    auto& graph = dynamic_cast<ui::IrPreviewGraph&>(ByTag(ui::kTagIrPreviewGraph));
    EXPECT_EQ(graph.CurrentLegend(), "SLOT NOW: Old Cab 4x12");
    const Rect r = graph.GetRect();
    auto pixels = [&](QRgb colour) {
        int n = 0;
        for (int y = static_cast<int>(r.T); y < static_cast<int>(r.B); ++y)
            for (int x = static_cast<int>(r.L); x < static_cast<int>(r.R); ++x)
                n += page.pixel(x, y) == colour;
        return n;
    };
    EXPECT_GT(pixels(qRgb(100, 255, 255)), 400) << "the WAV's curve";
    EXPECT_GT(pixels(qRgb(255, 176, 64)), 400) << "the replaced IR's curve";
}

// A mono file has no channel to choose.
TEST_F(IrPreviewTest, AMonoFileShowsNoChannelChoice) {
    const auto path = folder.Path() / "Mono.wav";
    xfertest::WriteFile(path, xfertest::Wav16(xfertest::DecayingIr(800), 48000));
    Import(path.string());
    ASSERT_TRUE(PreviewOpen());
    EXPECT_EQ(Text(ui::kTagIrPreviewFacts), "48000 Hz \xC2\xB7 mono \xC2\xB7 0.02 s");
    EXPECT_TRUE(Hidden(ui::kTagIrPreviewChannel));
    EXPECT_FALSE(Hidden(ui::kTagIrPreviewChannelNote));
}

// A WAV file dropped on the IR page: rows 7 and 8 take it (a row whose MODE
// is off says so), nothing else does, nor a row under another page.
TEST_F(IrPreviewTest, AWavDroppedOnRow7Or8OpensThePreviewForThatRow) {
    const std::string path = Stereo("Dropped.wav");
    plugin->ParamChangeFromControl(kParamIrMode8, 0.0);
    Frame();
    const struct {
        const char* where;
        float x, y;
        bool taken;
        int slot; // -1: no preview
    } drops[] = {
        {"row 7 name", 600, 1085, true, kPreset}, {"row 7 IMPORT", kImportX, kImportY, true, kPreset},
        {"row 8, MODE off", 600, 1135, true, -1}, {"row 3", 600, 885, false, -1},
        {"response graph", 1500, 900, false, -1},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.where);
        platform.asked.clear();
        EXPECT_EQ(pages->TakesWavAt(d.x, d.y), d.taken);
        pages->DropWav(path, d.x, d.y);
        EXPECT_EQ(PreviewOpen(), d.slot >= 0);
        if (d.slot >= 0) {
            EXPECT_EQ(Preview().Slot(), d.slot);
        }
        if (d.taken && d.slot < 0) {
            ASSERT_EQ(platform.asked.size(), 1u);
            EXPECT_EQ(platform.asked[0].rfind("IR row 8 plays a factory cabinet.", 0), 0u);
        }
        Preview().Cancel();
    }

    plugin->ParamChangeFromControl(kParamIrMode8, 1.0);
    Frame();
    pages->DropWav(path, 600, 1135);
    ASSERT_TRUE(PreviewOpen());
    EXPECT_EQ(Preview().Slot(), kPreset + 128);
    Preview().Cancel();

    plugin->HandleMenuCommand(MenuCommand::GlobalSettings);
    Frame();
    EXPECT_FALSE(pages->TakesWavAt(600, 1085));
}

} // namespace
} // namespace tolvane::testing
