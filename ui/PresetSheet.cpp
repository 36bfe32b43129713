/*
 * Turns a preset's parameter values into a printed sheet, and lists the differences between two
 * presets. SheetSections fixes which parameters appear and in what order. PresetSheetRows and
 * PresetDifferences walk that list, naming each parameter by SheetLabel or the caller's name
 * callback, and turning each value into text through ValueText. PaintSheet lays the rows out on
 * one page in two columns. RenderPresetSheet paints that page into an image of A4 proportions, and
 * WritePresetSheet writes it as a PDF and then as a PNG beside it.
 */
#include "ui/PresetSheet.h"

#include "protocol/ParamTable.h"
#include "ui/Readouts.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace tolvane::ui {
namespace {

// A heading and its parameter indices, printed in this order.
struct SheetSection {
    const char* title;
    std::vector<int> params;
};

// Every preset parameter once, in the order a player reads the pedal: the
// knobs on its face first, then the pages behind them.
const std::vector<SheetSection>& SheetSections() {
    // The sections are built once, on the first call, and shared by every sheet and comparison.
    static const std::vector<SheetSection> sections = {
        {"PEDAL",
         {kParamLevel, kParamDrive, kParamLow, kParamMid, kParamHigh, kParamReverb, kParamGate,
          kParamAutoFilterLevel, kParamIr}},
        {"DRIVE", {kParamGain, kParamCrunch, kParamSoftClipping, kParamAntiAliasingFilter, kParamAutoGain}},
        {"PRE-AMP", {kParamCleanInputLevel}},
        {"ANALOG SIM.", {kParamAnalogSim, kParamAnalogSimGain}},
        {"GATE", {kParamGateRatio, kParamGateAttack, kParamGateRelease}},
        {"DYNAMICS",
         {kParamDynamics, kParamLookahead, kParamCompressorRatio, kParamCompressorOutputGain,
          kParamCompressorAttack, kParamCompressorRelease, kParamExpanderRatio, kParamExpanderOutputGain,
          kParamExpanderAttack, kParamExpanderRelease}},
        {"FILTERS",
         {kParamBuzz, kParamBuzzQ, kParamPunch, kParamPunchFreq, kParamPunchQ, kParamCrunchQ, kParamLowQ,
          kParamMidShift, kParamMidQ, kParamHighQ}},
        {"AUTO FILTER", {kParamAutoFilterOn, kParamAutoFilterAttack, kParamAutoFilterRelease}},
        {"AMBIENCE",
         {kParamReverbMode, kParamReverbRoomSize, kParamReverbDecayTime, kParamReverbDiffusion,
          kParamReverbExtensionFactor, kParamReverbFbkDelaySize, kParamReverbFbkFilter,
          kParamReverbFbkDamperFactor, kParamReverbLpFilter, kParamReverbHpFilter,
          kParamReverbModulationDepth, kParamReverbModulationRate}},
        {"CABINET",
         {kParamIrMode7, kParamIrMode8, kParamUserIrGain7, kParamUserIrGain8, kParamUserIr7PresetMsb,
          kParamUserIr7Preset, kParamUserIr8PresetMsb, kParamUserIr8Preset}},
        {"OTHER", {kParamTuner, kParamPresetLevel}},
    };
    return sections;
}

// The unit the section pages print under a read-out.
const char* UnitOf(int index) {
    switch (index) {
    case kParamLevel:
    case kParamGain:
    case kParamCrunch:
    case kParamCleanInputLevel:
    case kParamAnalogSim:
    case kParamReverb:
    case kParamReverbDecayTime:
    case kParamAutoFilterLevel:
        return "%";
    case kParamGate:
    case kParamDynamics:
    case kParamBuzz:
    case kParamPunch:
    case kParamLow:
    case kParamMid:
    case kParamHigh:
        return "dB";
    case kParamPunchFreq:
    case kParamMidShift:
        return "Hz";
    case kParamGateRelease:
        return "ms";
    // Parameters not listed get no unit, and ValueText then prints the read-out as it is.
    default:
        return "";
    }
}

// Where the stored name says too little on paper (two parameters share
// "Compressor Ratio", two "IR Mode"), the sheet names it as the pages do.
const char* SheetLabel(int index) {
    switch (index) {
    case kParamGateRatio:
        return "Gate Ratio";
    case kParamIrMode7:
        return "IR 7 Mode";
    case kParamIrMode8:
        return "IR 8 Mode";
    case kParamUserIrGain7:
        return "IR 7 Gain";
    case kParamUserIrGain8:
        return "IR 8 Gain";
    case kParamUserIr7PresetMsb:
        return "IR 7 Slot (high)";
    case kParamUserIr7Preset:
        return "IR 7 Slot (low)";
    case kParamUserIr8PresetMsb:
        return "IR 8 Slot (high)";
    case kParamUserIr8Preset:
        return "IR 8 Slot (low)";
    case kParamAutoFilterOn:
        return "Auto Filter";
    case kParamAutoFilterLevel:
        return "Auto Filter Level";
    case kParamAutoFilterAttack:
        return "Auto Filter Attack";
    case kParamAutoFilterRelease:
        return "Auto Filter Release";
    default:
        // nullptr sends the caller to the parameter's stored name.
        return nullptr;
    }
}

// The words of the switches and modes.
const char* ValueWord(int index, int v) {
    static constexpr const char* kReverbModes[] = {"Room", "Hall", "Arena", "Spring", "Plate"};
    static constexpr const char* kTuner[] = {"Off", "Mute", "Bypass"};
    switch (index) {
    case kParamIrMode7:
    case kParamIrMode8:
        // Any non-zero value counts as User here, and as On for the switches below.
        return v == 0 ? "Factory" : "User";
    case kParamAutoGain:
    case kParamLookahead:
    case kParamAutoFilterOn:
        return v == 0 ? "Off" : "On";
    case kParamTuner:
        // Values outside the word tables give nullptr, so ValueText falls back to the read-out.
        return v >= 0 && v < 3 ? kTuner[v] : nullptr;
    case kParamReverbMode:
        return v >= 0 && v < 5 ? kReverbModes[v] : nullptr;
    default:
        return nullptr;
    }
}

std::string ValueText(int index, int v) {
    // Three tries, in order: a word, a read-out, then the raw number. For kParamLevel a read-out
    // such as "45" becomes "45 %". A value with no read-out, or an empty one, prints as its
    // integer.
    if (const char* word = ValueWord(index, v)) return word;
    const auto readout = ReadoutFor(index, v);
    if (!readout || readout->text.empty()) return std::to_string(v);
    // A read-out that is a word ("Bypass") has no unit.
    const char first = readout->text.front();
    // A leading digit or minus sign marks a number; anything else keeps the unit off.
    const bool number = (first >= '0' && first <= '9') || first == '-';
    const std::string unit = UnitOf(index);
    return unit.empty() || !number ? readout->text : readout->text + " " + unit;
}

// The page: title, the pedal face, and the rows in two columns. Sizes are
// fractions of the page width, so the PDF and the PNG look alike.
void PaintSheet(QPainter& p, const PresetSheet& sheet, const QRectF& page) {
    const double w = page.width();
    // Every size scales with the page width: on a 1240-pixel image the margin is 74.4 pixels, and
    // the title font is 40 pixels (1240 × 0.032 = 39.68, rounded).
    const double margin = w * 0.06;
    const QRectF body = page.adjusted(margin, margin, -margin, -margin);
    p.fillRect(page, Qt::white);
    p.setPen(Qt::black);

    QFont title("Roboto");
    title.setPixelSize(static_cast<int>(std::lround(w * 0.032)));
    title.setBold(true);
    p.setFont(title);
    const double titleHeight = w * 0.05;
    p.drawText(QRectF(body.left(), body.top(), body.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(sheet.title));

    double y = body.top() + titleHeight + w * 0.01;
    if (!sheet.pedal.isNull()) {
        const double pictureWidth = body.width() * 0.8;
        // The picture keeps its aspect ratio at 80% of the body width; max(1, ...) keeps the
        // division defined.
        const double pictureHeight = pictureWidth * sheet.pedal.height() / std::max(1, sheet.pedal.width());
        const QRectF target(body.left() + (body.width() - pictureWidth) / 2, y, pictureWidth, pictureHeight);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, sheet.pedal);
        y += pictureHeight + w * 0.02;
    }

    // One line a row, a heading line a section; the two columns share them.
    struct Line {
        bool heading;
        const SheetRow* row;
    };
    std::vector<Line> lines;
    std::string section;
    // A heading line goes in wherever a row's section differs from the previous row's section, so
    // a section that comes back later gets a second heading.
    for (const SheetRow& r : sheet.rows) {
        if (r.section != section) {
            section = r.section;
            lines.push_back({true, &r});
        }
        lines.push_back({false, &r});
    }
    // The left column takes the extra line: 75 lines put 38 on the left and 37 on the right.
    const std::size_t perColumn = (lines.size() + 1) / 2;
    // A line is at most 2.4% of the width tall, and shorter when that many lines would run past
    // the bottom margin.
    const double lineHeight = std::min(w * 0.024, (body.bottom() - y) / std::max<std::size_t>(1, perColumn));
    QFont text("Roboto");
    // Text is 72% of the line height, and never below one pixel.
    text.setPixelSize(std::max(1, static_cast<int>(std::lround(lineHeight * 0.72))));
    QFont heading = text;
    heading.setBold(true);
    // The page has two equal columns with a gap of 4% of the width between them.
    const double columnWidth = (body.width() - w * 0.04) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double x = body.left() + (i < perColumn ? 0.0 : columnWidth + w * 0.04);
        // i % perColumn restarts the line count at the top for the right column.
        const double top = y + static_cast<double>(i % perColumn) * lineHeight;
        const QRectF cell(x, top, columnWidth, lineHeight);
        if (lines[i].heading) {
            p.setFont(heading);
            p.drawText(cell, Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(lines[i].row->section));
            continue;
        }
        p.setFont(text);
        // The name is indented under its heading, and the value is right-aligned in the same cell.
        p.drawText(cell.adjusted(w * 0.015, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(lines[i].row->name));
        p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(lines[i].row->value));
    }
}

} // namespace

std::vector<SheetRow> PresetSheetRows(const std::function<int(int)>& value,
                                      const std::function<std::string(int)>& name) {
    std::vector<SheetRow> rows;
    for (const SheetSection& s : SheetSections())
        for (int index : s.params)
            rows.push_back({s.title, SheetLabel(index) ? SheetLabel(index) : name(index),
                            ValueText(index, value(index))});
    return rows;
}

std::vector<PresetDifference> PresetDifferences(const std::function<int(int)>& first,
                                                const std::function<int(int)>& second,
                                                const std::function<std::string(int)>& name) {
    std::vector<PresetDifference> differences;
    for (const SheetSection& s : SheetSections())
        for (int index : s.params) {
            std::string a = ValueText(index, first(index));
            std::string b = ValueText(index, second(index));
            // Values are compared as printed text, so two raw values that read the same are not
            // reported.
            if (a != b)
                differences.push_back({s.title, SheetLabel(index) ? SheetLabel(index) : name(index),
                                       std::move(a), std::move(b)});
        }
    return differences;
}

QImage RenderPresetSheet(const PresetSheet& sheet, int width) {
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    // The height keeps A4's proportions: a width of 1240 gives 1240 × 297 / 210 ≈ 1753.7, rounded
    // to 1754.
    const int height = static_cast<int>(std::lround(width * a4.height() / a4.width()));
    // The image has no alpha channel; PaintSheet fills the whole page white first.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintSheet(p, sheet, QRectF(0, 0, width, height));
    return image;
}

bool WritePresetSheet(const PresetSheet& sheet, const std::string& pdfPath, std::string& error) {
    const QString pdf = QString::fromStdString(pdfPath);
    const QFileInfo folder(QFileInfo(pdf).absolutePath());
    // The folder is checked first, so an unwritable location gets its own message.
    if (!folder.isDir() || !folder.isWritable()) {
        error = "The preset sheet could not be written to " + pdfPath + ": the folder cannot be written.";
        return false;
    }
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setTitle(QString::fromStdString(sheet.title));
        writer.setCreator("Tolvane");
        QPainter p;
        if (!p.begin(&writer)) {
            error = "The preset sheet could not be written to " + pdfPath + ".";
            return false;
        }
        // The page rect is the writer's size in its 300-dpi device units, and every measure in
        // PaintSheet scales with it.
        PaintSheet(p, sheet, QRectF(0, 0, writer.width(), writer.height()));
    }
    if (QFileInfo(pdf).size() == 0) {
        error = "The preset sheet could not be written to " + pdfPath + ".";
        return false;
    }
    const QFileInfo info(pdf);
    // The PNG goes beside the PDF under the same name: "sets.v2.pdf" gives "sets.v2.png".
    const QString png = info.dir().filePath(info.completeBaseName() + ".png");
    // When only the PNG fails, the PDF stays written, and false is returned with the PNG's path.
    if (!RenderPresetSheet(sheet, 1240).save(png, "PNG")) {
        error = "The picture of the preset sheet could not be written to " + png.toStdString() + ".";
        return false;
    }
    return true;
}

} // namespace tolvane::ui
