#pragma once
// The IR library page: an overlay listing the user IR slots the editor shows
// (0..287) with their names and the cached presets that play each, and for
// the chosen slot its response curve, RENAME and EXPORT WAV.
//
// Sections
//   1. Opening and closing
//   2. The list (rows, scrolling, choosing a slot)
//   3. RENAME and EXPORT WAV
//   4. The idle step: reading from the pedal, waiting for its answers
//
// Where the page gets what it shows:
//   names   the IR cache (its files' names); for a slot the cache lacks, the
//           name the pedal's name blocks give (read once per opening while
//           connected, bank by bank), else "Empty Slot n".
//   users   the 128 preset cache files, indexed once per opening.
//   curve   the slot's cached record; one not cached is read from the pedal
//           (Request impulse response; the download writes the cache).
// RENAME re-sends the slot's record under the new name through the upload;
// EXPORT WAV writes the record's samples as a 44.1 kHz mono WAV file. Both
// read the record from the pedal first when the cache lacks it.
//
// User-interface thread only. The pedal's answers arrive on the audio thread
// and reach the cache there; the idle step sees them in the cache.

#include "device/IrUploadRecord.h"
#include "ui/IrLibraryIndex.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {
class Canvas;
class Control;
class TextControl;
class PanelControl;
class VectorSliderControl;
class FreqResponseGraph;
class Tolvane;
} // namespace tolvane

namespace tolvane::ui {

struct PageBuilder;
class IrLibraryListSurface;
class IrLibraryNameField;

class IrLibraryPage {
public:
    static constexpr int kRows = 16;
    static constexpr int kLastFirstRow = kIrLibrarySlots - kRows;
    // Idle ticks (20 ms) the pedal has to answer a request before the page
    // stops waiting: an IR is sent in eleven messages, a bank's names in four.
    static constexpr int kAnswerTicks = 250;

    IrLibraryPage(Canvas& graphics, Tolvane& plugin);

    // Registered by the builder.
    struct Controls {
        std::array<TextControl*, kRows> slotCells{};
        std::array<TextControl*, kRows> nameCells{};
        std::array<TextControl*, kRows> usersCells{};
        PanelControl* highlight = nullptr;
        IrLibraryListSurface* surface = nullptr;
        VectorSliderControl* scrollBar = nullptr;
        IrLibraryNameField* name = nullptr;
        FreqResponseGraph* graph = nullptr;
    };
    Controls controls;

    // ---- 1. Opening and closing ----------------------------------------------
    // Reads the names and the users afresh and shows the page.
    void Open();
    // Hides the page; renames and exports already asked for still finish.
    void Close();
    bool IsOpen() const { return open_; }

    // ---- 2. The list -------------------------------------------------------------
    // The selection surface's action: a press on a row or a wheel turn.
    void ListEvent();
    // The scroll bar's action.
    void ScrollBarMoved();
    void ScrollTo(int firstRow);
    // Chooses a slot: its details and curve, read from the pedal when not cached.
    void Select(int slot);
    int FirstVisible() const { return first_; }
    int Selected() const { return selected_; }
    const std::string& NameOf(int slot) const { return names_[static_cast<std::size_t>(slot)]; }

    // ---- 3. RENAME and EXPORT WAV --------------------------------------------------
    // RENAME: the name editor opens over the chosen slot's name (32 characters).
    void Rename();
    // The editor's text: the chosen slot is renamed on the cache and the pedal.
    void CommitName(const std::string& text);
    // EXPORT WAV: asks for a file, then writes the chosen slot's record there.
    void ExportWav();

    // ---- 4. The idle step ------------------------------------------------------------
    void Idle();
    bool NeedsTicks() const;

private:
    enum class Act { Rename, Export };
    // What waits for a slot's record to arrive from the pedal.
    struct Waiting {
        Act act;
        int slot;
        std::string text; // the new name, or the WAV file's path
    };

    bool Connected() const;
    bool HasWiring() const;
    // The record when the cache holds a whole one.
    std::optional<ir::RecordBytes> CachedRecord(int slot);
    // Why the pedal cannot be asked now (another transfer runs), or null.
    const char* Busy() const;

    void LoadNames();
    void ShowRows();
    void ShowSelection();
    void ShowConnection();
    void ShowCurve(const ir::RecordBytes* record);
    void SetText(int tag, const std::string& text);
    void SetEnabled(int tag, bool enabled);

    void Perform(const Waiting& w, const ir::RecordBytes& record);
    void Fail(const Waiting& w, const char* why);
    // Asks the pedal for the next record the page waits for, one at a time.
    void RequestNextRecord();
    void WatchDownload();
    void WatchRename();
    void WatchNames();
    void RequestNextNames();

    Canvas& g_;
    Tolvane& plugin_;
    bool open_ = false;
    bool lastConnected_ = false;

    std::array<std::string, kIrLibrarySlots> names_;
    std::array<bool, kIrLibrarySlots> cached_{};
    IrSlotUsers users_;
    int first_ = 0;
    int selected_ = -1;
    bool curveShown_ = false;
    // The chosen slot that the pedal did not send (the page stops asking).
    int unanswered_ = -1;
    // What the last rename or export of the chosen slot did, shown as its status.
    std::string statusNote_;
    std::string lastExportFolder_;

    std::vector<Waiting> waiting_;
    // The slot whose renamed record is on its way to the pedal (-1: none).
    int sendingRename_ = -1;
    // The slot requested from the pedal (-1: none), and the ticks since.
    int downloading_ = -1;
    int downloadTicks_ = 0;
    // Banks whose names are still to be read from the pedal, the one asked
    // for (-1: none), its ticks, and the pedal names already taken.
    std::vector<int> nameBanks_;
    int namingBank_ = -1;
    int namingTicks_ = 0;
    int namingStart_ = 0;
    int pedalNamesSeen_ = 0;
};

// The page's controls, hidden, and the page given to the pages' logic.
void AddIrLibraryPage(PageBuilder& b);

} // namespace tolvane::ui
