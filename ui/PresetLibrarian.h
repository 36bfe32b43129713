#pragma once
// The preset list as a librarian: rows marked with Shift- and Ctrl-clicks,
// copy and paste of whole presets, a name edited in place, and rows dragged
// onto others (a swap, an overwrite with Alt, a block of marked rows moved as
// a set list is reordered). Everything it writes goes through the plug-in's
// verified slot writes, one undo step per action; the records come from the
// cache, which holds what the pedal holds.
//
// User-interface thread only. The list's row-to-slot mapping is the caller's:
// every call here takes slots.

#include "device/LinkLibrary.h"
#include "device/SlotWrites.h"
#include "toolkit/Control.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tolvane {
class Canvas;
class TextControl;
class Tolvane;
} // namespace tolvane

namespace tolvane::ui {

// A marked row's background and the row a drag would drop on.
inline constexpr Colour kColourRowBackground{255, 38, 38, 38};
inline constexpr Colour kColourRowMarked{255, 70, 52, 110};
inline constexpr Colour kColourRowDropTarget{255, 100, 100, 100};

class PresetLibrarian {
public:
    using Rows = std::array<TextControl*, kPresetSlotCount>;

    PresetLibrarian(Tolvane& plugin, const Rows& rows, std::function<Canvas*()> canvas);

    // A press on slot's row. Shift marks the range from the last row pressed,
    // Ctrl adds or removes the row; both are handled here (true). A plain
    // press marks the row alone and may start a drag; it is the caller's to
    // select the preset (false).
    bool Press(int slot, bool shift, bool ctrl);
    // The pointer, held down, is over slot's row (-1: off the list).
    void DragOver(int slot);
    // The button came up over slot's row; a drag onto another row drops
    // there (alt: the dragged preset overwrites the target, asked first).
    void Release(int slot, bool alt);
    bool Dragging() const { return dragging_; }

    // Ctrl+C: the marked rows' records (the highlighted row when none is marked).
    void Copy(int highlighted);
    // Ctrl+V: the copied records into consecutive slots from target, asked first.
    void Paste(int target);
    // F2 or a double-click: the row's name in a text editor over the row;
    // Enter stores it, Escape leaves it.
    void Rename(int slot);

    const std::vector<int>& Marked() const { return marked_; }
    std::size_t Copied() const { return clipboard_.size(); }

private:
    // Slot's row drawn for its state: marked, the drop target, or plain.
    void DrawRow(int slot);
    void SetMarks(std::vector<int> chosen);
    // The shown number and name of a cached slot, "05 Blond Crunch".
    std::string Label(int slot);
    // Every record the writes need, from the cache; false (the user told)
    // when one is missing.
    bool Records(const std::vector<int>& chosen, std::vector<PresetRecord>& out);
    // The current preset, edited and not stored, is about to be replaced:
    // whether the user lets the edit go.
    bool MayReplaceCurrent(const std::vector<SlotRecord>& writes);
    bool Write(const std::vector<SlotRecord>& writes);
    void Drop(int from, int to, bool alt);
    void MoveBlock(int to);

    // Takes the text the row's editor commits.
    class NameEntry : public Control {
    public:
        explicit NameEntry(PresetLibrarian& owner) : Control(Rect{}), owner_(owner) {}
        void Draw(QPainter&) override {}
        void OnTextEntryCompletion(const std::string& text, int) override { owner_.NameCommitted(text); }

    private:
        PresetLibrarian& owner_;
    };
    void NameCommitted(const std::string& text);

    Tolvane& plugin_;
    const Rows& rows_;
    std::function<Canvas*()> canvas_;
    std::vector<int> marked_; // in the order marked
    int anchor_ = -1;         // the last row pressed without Shift
    int pressed_ = -1;        // the row a drag starts from
    int dropTarget_ = -1;
    bool dragging_ = false;
    std::vector<PresetRecord> clipboard_;
    NameEntry nameEntry_{*this};
    int renaming_ = -1;
};

} // namespace tolvane::ui
