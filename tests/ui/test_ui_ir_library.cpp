// The IR library page, pressed as a user presses it, against the simulated
// pedal. Its factory user IRs set the scene: slot 1 "Alnico Blue 1x12" is
// played by presets 7, 55 and 103 at IR position 7, slot 3 "Vintage 30 4x12"
// is not in the editor's cache, and slots from 12 on are empty.

#include "PagesFixture.h"

#include "library/LibraryTransferFiles.h"
#include "library/WavFile.h"
#include "link/test_transfer_wavfixture.h"
#include "protocol/SysexBuilders.h"
#include "toolkit/TextEntryControl.h"
#include "ui/FreqResponseGraph.h"
#include "ui/IrLibraryPage.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tolvane::testing {
namespace {

using ui::IrLibraryPage;

// Where the user clicks.
constexpr float kLibraryX = 980.f, kLibraryY = 680.f; // LIBRARY on the IR page
constexpr float kRenameX = 1190.f, kExportX = 1410.f, kButtonsY = 885.f;
constexpr float kCloseX = 1630.f, kCloseY = 1101.f;
constexpr float kRowX = 450.f;
float RowY(int row) {
    return 256.f + 50.f * static_cast<float>(row) + 25.f;
}

std::string NameIn(const sim::IrData& record) {
    return std::string(record.begin() + ir::kNameOffset, record.begin() + ir::kNameOffset + ir::kNameLength);
}

class IrLibraryTest : public PagesTest {
protected:
    IrLibraryTest() { plugin->SetTransferFiles(LibraryTransferFiles(folder.Path())); }

    // Slot 1's record as the pedal holds it, in the editor's cache under another name.
    void CacheSlot1As(const std::string& name) {
        ir::RecordBytes record{};
        const auto& held = pedal.State().userIrs[1];
        std::copy(held.begin(), held.end(), record.begin());
        const std::string padded = ir::PadName(name);
        std::copy(padded.begin(), padded.end(), record.begin() + ir::kNameOffset);
        ASSERT_TRUE(plugin->Cache().WriteIrRecord(1, record));
    }
    IrLibraryPage& Page() { return *pages->irLibrary; }
    // On show (the row highlight alone stays hidden while no slot is chosen).
    bool LibraryShown() {
        return Page().IsOpen() && !Hidden(ui::kTagIrLibraryClose) && !Hidden(ui::kTagIrLibraryRename);
    }
    // The pedal answers and the page's idle step sees the answers, until
    // nothing is left to wait for.
    void Settle() {
        for (int i = 0; i < 30; ++i) {
            Pump();
            Frame();
        }
    }
    void OpenFromIrPage() {
        pages->ShowSectionPage(ui::kPageIr);
        Frame();
        ClickButton(kLibraryX, kLibraryY);
        Settle();
    }
    void ClickRow(int row) {
        test::Click(*graphics, kRowX, RowY(row));
        Settle();
    }
    std::string NameCell(int row) const { return Text(ui::kTagIrLibraryNameCells + row); }
    std::string UsersCell(int row) const { return Text(ui::kTagIrLibraryUsersCells + row); }
    std::string Presets(std::initializer_list<int> presets) const {
        std::string text;
        for (int s : presets)
            text += (text.empty() ? "" : ", ") + std::to_string(s + plugin->PatchOffset());
        return text;
    }
    bool CurveDrawn() { return !Page().controls.graph->CurveSegments().empty(); }
    std::size_t RequestsFor(int slot, std::size_t mark) const {
        const Bytes request = BytesOf(sysex::BuildRequestImpulseResponse(slot));
        const auto sent = SentSince(mark);
        return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), request));
    }
};

// Connected: names from the cache where it has them, from the pedal's name
// blocks where it does not; the users of each slot from the preset cache;
// the wheel scrolls the list.
TEST_F(IrLibraryTest, ListShowsCachedNamesPedalNamesAndThePresetsUsingEachSlot) {
    CacheSlot1As("My Alnico");
    Connect();
    OpenFromIrPage();
    ASSERT_TRUE(LibraryShown());

    EXPECT_EQ(NameCell(1), "My Alnico");       // the cache's name wins over the pedal's
    EXPECT_EQ(NameCell(3), "Vintage 30 4x12"); // not cached: the pedal's name block
    EXPECT_EQ(NameCell(12), "Empty Slot 13");
    EXPECT_EQ(UsersCell(1), Presets({7, 55, 103}));
    EXPECT_EQ(UsersCell(2), Presets({7, 11, 55, 59, 103, 107})); // positions 7 and 8 both count
    EXPECT_EQ(UsersCell(12), "none");

    // Three rows a notch; the last bank's names come from the pedal too.
    test::Wheel(*graphics, kRowX, RowY(5), -120);
    EXPECT_EQ(Page().FirstVisible(), 3);
    EXPECT_EQ(Text(ui::kTagIrLibrarySlotCells), "  3");
    EXPECT_EQ(NameCell(0), "Vintage 30 4x12");
    Page().ScrollTo(IrLibraryPage::kLastFirstRow);
    EXPECT_EQ(Text(ui::kTagIrLibrarySlotCells + IrLibraryPage::kRows - 1), "287");
    EXPECT_EQ(NameCell(IrLibraryPage::kRows - 1), "Empty Slot 32");
}

// Not connected: names and users from the cache, "not cached" where the
// preset cache cannot tell, RENAME off with the reason, and a rename typed
// anyway refused with a message.
TEST_F(IrLibraryTest, NotConnectedShowsTheCacheAndRefusesRename) {
    CacheSlot1As("My Alnico");
    // Half the presets cached: presets 7 and 55 among them, 103 not.
    for (int slot = 0; slot < 64; ++slot)
        store.WritePresetFile(slot, pedal.State().presets[static_cast<std::size_t>(slot)].data());
    ASSERT_TRUE(plugin->OpenIrLibrary());
    Frame();
    const auto mark = Mark();

    EXPECT_EQ(NameCell(1), "My Alnico");
    EXPECT_EQ(NameCell(3), "Empty Slot 4");
    EXPECT_EQ(UsersCell(1), Presets({7, 55}));
    EXPECT_EQ(UsersCell(12), "not cached");
    ClickRow(1);
    EXPECT_TRUE(CurveDrawn());
    EXPECT_TRUE(graphics->ControlByTag(ui::kTagIrLibraryRename)->IsDisabled());
    EXPECT_FALSE(graphics->ControlByTag(ui::kTagIrLibraryExport)->IsDisabled());
    EXPECT_EQ(Text(ui::kTagIrLibraryReason), "Not connected: RENAME and reading IRs from the pedal are off.");

    ClickRow(3); // neither cached nor to be had from the pedal
    EXPECT_FALSE(CurveDrawn());
    EXPECT_TRUE(graphics->ControlByTag(ui::kTagIrLibraryExport)->IsDisabled());
    EXPECT_EQ(Text(ui::kTagIrLibraryStatus), "Not cached. Connect the pedal to read it.");

    ClickRow(1);
    graphics->ControlByTag(ui::kTagIrLibraryName)->OnTextEntryCompletion("Renamed Offline", 0);
    ASSERT_FALSE(platform.asked.empty());
    EXPECT_EQ(platform.asked.back().rfind("RENAME needs the pedal", 0), 0u) << platform.asked.back();
    EXPECT_EQ(NameCell(1), "My Alnico");
    EXPECT_TRUE(SentSince(mark).empty());
}

// RENAME, typed as a user types: the pedal's record gets the name with its
// samples unchanged, and every row that shows the slot follows, the IR
// page's position 7 of a preset that plays it included.
TEST_F(IrLibraryTest, RenameReachesThePedalsRecordAndTheRows) {
    Connect();
    pedal.ChangePreset(7);
    Pump();
    Frame();
    ASSERT_EQ(Text(69), "Alnico Blue 1x12");
    const sim::IrData before = pedal.State().userIrs[1];
    OpenFromIrPage();
    ClickRow(1);

    ClickButton(kRenameX, kButtonsY);
    ASSERT_TRUE(graphics->GetTextEntryControl()->IsEditing());
    QLineEdit* editor = graphics->GetTextEntryControl()->Editor();
    EXPECT_EQ(editor->text().toStdString(), "Alnico Blue 1x12");
    editor->clear();
    QTest::keyClicks(editor, "Brown Tone 1x12");
    QTest::keyClick(editor, Qt::Key_Return);
    Tick(15);
    Settle();

    const sim::IrData& after = pedal.State().userIrs[1];
    EXPECT_EQ(NameIn(after), ir::PadName("Brown Tone 1x12"));
    EXPECT_TRUE(
        std::equal(after.begin() + ir::kSamplesOffset, after.end(), before.begin() + ir::kSamplesOffset));
    EXPECT_EQ(after[ir::kGainOffset], before[ir::kGainOffset]);
    EXPECT_EQ(NameCell(1), "Brown Tone 1x12");
    EXPECT_EQ(Text(ui::kTagIrLibraryName), "Brown Tone 1x12");
    EXPECT_EQ(Text(ui::kTagIrLibraryStatus), "Renamed: the pedal has the new name.");
    EXPECT_EQ(Text(69), "Brown Tone 1x12");
    EXPECT_EQ(plugin->Transfers().slotViewName(1), "Brown Tone 1x12");
    const auto cached = plugin->Cache().ReadIrRecord(1);
    ASSERT_TRUE(cached);
    EXPECT_TRUE(std::equal(cached->begin(), cached->end(), after.begin()));
}

// A slot not cached is read from the pedal when it is chosen, once, and its
// curve shown; a slot the pedal does not answer for ends with a status.
TEST_F(IrLibraryTest, ASlotNotCachedIsDownloadedOnSelection) {
    Connect();
    OpenFromIrPage();
    ASSERT_FALSE(plugin->Cache().IrCached(3));
    const auto mark = Mark();
    ClickRow(3);
    EXPECT_EQ(RequestsFor(3, mark), 1u);
    const auto cached = plugin->Cache().ReadIrRecord(3);
    ASSERT_TRUE(cached);
    EXPECT_TRUE(std::equal(cached->begin(), cached->end(), pedal.State().userIrs[3].begin()));
    EXPECT_TRUE(CurveDrawn());
    EXPECT_EQ(Text(ui::kTagIrLibraryStatus), "Read from the cache.");
    // On the screen too: the curve's colour inside the graph, in the picture
    // written next to the test binary for a look.
    graphics->SetCanvasScale(1920, 1200, 1.f);
    const QImage shot = graphics->RenderToImage();
    shot.save(QString(TOLVANE_TEST_OUTPUT_DIR) + "/ir-library.png");
    const Rect graph = Page().controls.graph->GetRect();
    int curvePixels = 0;
    for (int y = static_cast<int>(graph.T); y < static_cast<int>(graph.B); ++y)
        for (int x = static_cast<int>(graph.L); x < static_cast<int>(graph.R); ++x)
            curvePixels += shot.pixelColor(x, y) == QColor(100, 255, 255);
    EXPECT_GT(curvePixels, 600); // a line across the graph's 672 columns

    // Slot 270 is beyond the simulated pedal's slots: it stays silent.
    Page().ScrollTo(260);
    ClickRow(10);
    ASSERT_EQ(Page().Selected(), 270);
    EXPECT_EQ(Text(ui::kTagIrLibraryStatus), "Not cached: reading it from the pedal...");
    Frame(IrLibraryPage::kAnswerTicks);
    EXPECT_EQ(Text(ui::kTagIrLibraryStatus), "Not cached, and the pedal did not send it.");
    EXPECT_FALSE(CurveDrawn());
}

// EXPORT WAV: Cancel in the dialog writes nothing; a chosen file gets the
// record's 1200 samples at 44.1 kHz, mono, word for word. A slot whose
// record has not arrived yet is written once it has.
TEST_F(IrLibraryTest, ExportWavWritesTheRecordsSamplesAndCancelWritesNothing) {
    CacheSlot1As("My Alnico");
    Connect();
    OpenFromIrPage();
    ClickRow(1);
    auto wavFiles = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
            n += e.path().extension() == ".wav";
        return n;
    };

    platform.file = "";
    platform.asked.clear();
    ClickButton(kExportX, kButtonsY);
    EXPECT_EQ(platform.asked, std::vector<std::string>{"file:wav"});
    EXPECT_EQ(wavFiles(), 0);

    struct Case {
        int row;
        const char* file;
        bool answered; // the pedal's answer to the selection is in before EXPORT WAV
    };
    for (const Case c : {Case{1, "cached.wav", true}, Case{4, "from-pedal", false}}) {
        SCOPED_TRACE(c.file);
        test::Click(*graphics, kRowX, RowY(c.row));
        if (c.answered) Settle();
        platform.file = (folder.Path() / c.file).string();
        ClickButton(kExportX, kButtonsY);
        Settle();
        std::filesystem::path written = folder.Path() / c.file;
        if (!written.has_extension()) written += ".wav"; // the extension is added when left out
        const auto bytes = xfertest::ReadFile(written);
        const auto audio = DecodeWav(bytes);
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->sampleRate, 44100);
        ASSERT_EQ(audio->channels.size(), 1u);
        ASSERT_EQ(audio->channels[0].size(), static_cast<std::size_t>(ir::kSamples));
        const auto& held = pedal.State().userIrs[static_cast<std::size_t>(c.row)];
        for (int i = 0; i < ir::kSamples; ++i) {
            const auto at = ir::kSamplesOffset + 2 * static_cast<std::size_t>(i);
            const auto word = static_cast<std::int16_t>(held[at] | (held[at + 1] << 8));
            ASSERT_EQ(std::lround(audio->channels[0][static_cast<std::size_t>(i)] * 32768.0), word) << i;
        }
    }
}

// Opened from the IR page's LIBRARY button and from the File menu; CLOSE
// and Escape return to the page the user was on.
TEST_F(IrLibraryTest, OpensFromTheIrPageAndTheMenuAndClosesBackToThePage) {
    Connect();
    OpenFromIrPage();
    EXPECT_TRUE(LibraryShown());
    ClickButton(kCloseX, kCloseY);
    EXPECT_FALSE(LibraryShown());
    EXPECT_TRUE(GroupHidden(ui::kGroupIrLibrary));
    EXPECT_EQ(pages->CurrentPage(), ui::kPageIr);

    pages->ShowSectionPage(ui::kPageDrive);
    ASSERT_TRUE(plugin->OpenIrLibrary());
    EXPECT_TRUE(LibraryShown());
    // The preset keys belong to the page on top: nothing steps beneath it.
    const int preset = plugin->CurrentPreset();
    plugin->HandleEditorCommand(EditorCommand::PresetUp);
    Pump();
    EXPECT_EQ(plugin->CurrentPreset(), preset);
    EXPECT_TRUE(plugin->HandleEditorCommand(EditorCommand::CloseOverlay));
    EXPECT_FALSE(LibraryShown());
    EXPECT_TRUE(GroupHidden(ui::kGroupIrLibrary));
    EXPECT_EQ(pages->CurrentPage(), ui::kPageDrive);
    EXPECT_TRUE(GroupShown(ui::kGroupDrive));
}

} // namespace
} // namespace tolvane::testing
