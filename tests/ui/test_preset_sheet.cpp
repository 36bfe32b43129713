// File > Export Preset Sheet: the current preset on one page, as a PDF and a
// PNG beside it, with the pedal face and every preset parameter's read-out.

#include "PagesFixture.h"

#include "protocol/ParamTable.h"
#include "ui/PresetSheet.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace tolvane::testing {
namespace {

// Each preset parameter has exactly one row, and the row reads as the
// section pages read it, unit included.
TEST(PresetSheetRowsTest, EveryPresetParameterOnceWithItsReadout) {
    std::map<int, int> values{
        {kParamGateRelease, 89}, {kParamMidShift, 32}, {kParamGateRatio, 42}, {kParamAnalogSim, 64}};
    std::vector<int> asked;
    const auto rows = ui::PresetSheetRows(
        [&](int i) {
            asked.push_back(i);
            return values.count(i) ? values[i] : 0;
        },
        [](int i) { return "p" + std::to_string(i); });
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kNumPresetParams));
    std::sort(asked.begin(), asked.end());
    for (int i = 0; i < kNumPresetParams; ++i)
        EXPECT_EQ(asked[static_cast<std::size_t>(i)], i) << "parameter " << i << " missing or twice";
    auto row = [&](int i) {
        return *std::find_if(rows.begin(), rows.end(),
                             [&](const ui::SheetRow& r) { return r.name == "p" + std::to_string(i); });
    };
    EXPECT_EQ(row(kParamGateRelease).value, "496.2 ms");
    EXPECT_EQ(row(kParamGateRelease).section, "GATE");
    EXPECT_EQ(row(kParamMidShift).value, "554 Hz");
    EXPECT_EQ(row(kParamTuner).value, "Off");
    EXPECT_EQ(row(kParamReverbRoomSize).value, "0") << "no read-out: the value itself";
    EXPECT_EQ(row(kParamAnalogSim).value, "Bypass") << "a word has no unit";
    const auto gateRatio =
        std::find_if(rows.begin(), rows.end(), [](const ui::SheetRow& r) { return r.name == "Gate Ratio"; });
    ASSERT_NE(gateRatio, rows.end()) << "two parameters are stored as \"Compressor Ratio\"";
    EXPECT_EQ(gateRatio->value, "4.0:1");
}

class PresetSheetTest : public PagesTest {};

// The menu command asks for a file, proposes the preset's number and name,
// and writes a one-page PDF and an A4 PNG whose top shows the pedal face.
// Cancel in the dialog writes nothing.
TEST_F(PresetSheetTest, TheCommandWritesThePdfAndPngAndCancelWritesNothing) {
    Connect();
    const std::filesystem::path base = folder.Path() / "sheet";
    platform.file = base.string(); // typed without the extension
    platform.asked.clear();
    plugin->HandleEditorCommand(EditorCommand::ExportPresetSheet);
    EXPECT_EQ(platform.asked, std::vector<std::string>{"file:pdf"});

    QFile pdf(QString::fromStdString(base.string() + ".pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1) << "one page";

    const QImage png(QString::fromStdString(base.string() + ".png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_NEAR(static_cast<double>(png.height()) / png.width(), 297.0 / 210.0, 0.01);
    // The pedal face (a dark teal panel) sits under the title, on white paper.
    const QColor middle = png.pixelColor(png.width() / 2, png.height() * 2 / 10);
    EXPECT_LT(middle.lightness(), 160) << "no pedal picture under the title";
    EXPECT_EQ(png.pixelColor(5, png.height() - 5), QColor(Qt::white));

    std::filesystem::remove(base.string() + ".pdf");
    platform.file.clear();
    plugin->HandleEditorCommand(EditorCommand::ExportPresetSheet);
    EXPECT_FALSE(std::filesystem::exists(base.string() + ".pdf"));
}

// A folder that cannot be written says so, and writes nothing.
TEST_F(PresetSheetTest, AFolderThatCannotBeWrittenIsReported) {
    Connect();
    platform.file = (folder.Path() / "no such folder" / "sheet.pdf").string();
    platform.asked.clear();
    plugin->HandleEditorCommand(EditorCommand::ExportPresetSheet);
    ASSERT_EQ(platform.asked.size(), 2u);
    EXPECT_NE(platform.asked[1].find("could not be written"), std::string::npos) << platform.asked[1];
}

} // namespace
} // namespace tolvane::testing
