#pragma once
// A preset on one printed page, for a bandmate, a technician or a paper
// backup: the pedal face as the editor draws it, the preset's number and
// name, and every parameter with its read-out, grouped by section. Written as
// a PDF and, beside it, a PNG of the same page.

#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace tolvane::ui {

struct SheetRow {
    std::string section;
    std::string name;
    std::string value; // the read-out with its unit, as the editor shows it
};

// The 65 preset parameters as rows, in section order. value(i) is parameter
// i's integer value, name(i) its name.
std::vector<SheetRow> PresetSheetRows(const std::function<int(int)>& value,
                                      const std::function<std::string(int)>& name);

// A parameter whose read-out differs between two sets of preset values.
struct PresetDifference {
    std::string section;
    std::string name;
    std::string first;
    std::string second;
};

// Every preset parameter whose read-out differs between first and second,
// in the sheet's order and with its names.
std::vector<PresetDifference> PresetDifferences(const std::function<int(int)>& first,
                                                const std::function<int(int)>& second,
                                                const std::function<std::string(int)>& name);

struct PresetSheet {
    std::string title; // "Preset 07  Plexi Clean"
    QImage pedal;      // may be null: the page then has no picture
    std::vector<SheetRow> rows;
};

// The page as an image of the given width (its height follows A4).
QImage RenderPresetSheet(const PresetSheet& sheet, int width);

// Writes pdfPath (A4, one page) and the PNG beside it (same name, ".png").
// On failure returns false and says why in error.
bool WritePresetSheet(const PresetSheet& sheet, const std::string& pdfPath, std::string& error);

} // namespace tolvane::ui
