// Sections
//   1. Marks and drawing
//   2. Copy, paste and rename
//   3. Drag and drop

#include "ui/PresetLibrarian.h"

#include "device/LinkTags.h"
#include "device/Tolvane.h"
#include "toolkit/Canvas.h"
#include "toolkit/TextControls.h"
#include "toolkit/TextEntryControl.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tolvane::ui {

namespace {

// %s takes the Label of the first uncached slot that Records meets.
constexpr const char* kNotCached = "The preset %s is not in the library yet.\nNothing was written.";
constexpr const char* kNoRoom = "The copied presets do not fit after slot %s.\nNothing was written.";

// Fills the one %s in format with arg; snprintf cuts the text at 255 characters.
std::string Formatted(const char* format, const std::string& arg) {
    char text[256];
    std::snprintf(text, sizeof text, format, arg.c_str());
    return text;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A separator precedes each item after the first: " and " before the last item, ", "
        // before the others.
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// What the pedal can show of a typed name: printable ASCII, 32 characters.
std::string PedalName(const std::string& typed) {
    std::string name;
    for (const char c : typed)
        if (c >= 0x20 && c <= 0x7E && name.size() < record::kNameChars) name += c;
    return name;
}

} // namespace

// rows_ refers to the caller's array, which must outlive this object.
PresetLibrarian::PresetLibrarian(Tolvane& plugin, const Rows& rows, std::function<Canvas*()> canvas)
    : plugin_(plugin), rows_(rows), canvas_(std::move(canvas)) {}

// ---- 1. Marks and drawing -------------------------------------------------------------

void PresetLibrarian::DrawRow(int slot) {
    // Callers may pass -1, such as a cleared drop target; it draws nothing.
    if (slot < 0 || slot >= kPresetSlotCount) return;
    TextControl* row = rows_[static_cast<std::size_t>(slot)];
    if (!row) return;
    const bool marked = std::find(marked_.begin(), marked_.end(), slot) != marked_.end();
    // A drop target shows as such even when it is also marked.
    row->SetBackgroundColour(slot == dropTarget_ ? kColourRowDropTarget
                             : marked            ? kColourRowMarked
                                                 : kColourRowBackground);
}

void PresetLibrarian::SetMarks(std::vector<int> chosen) {
    // After the swap, chosen holds the old marks. They are redrawn once marked_ is updated, so
    // rows no longer marked lose their colour.
    std::swap(marked_, chosen);
    for (const int slot : chosen)
        DrawRow(slot);
    for (const int slot : marked_)
        DrawRow(slot);
}

bool PresetLibrarian::Press(int slot, bool shift, bool ctrl) {
    // Shift marks from the anchor to slot, both ends included, in either direction: anchor 5 and a
    // press on 2 mark 5, 4, 3, 2. The anchor stays put, so further Shift presses span from it.
    // Before any anchor exists, Shift counts as a plain press.
    if (shift && anchor_ >= 0) {
        std::vector<int> range;
        const int step = slot >= anchor_ ? 1 : -1;
        for (int s = anchor_;; s += step) {
            range.push_back(s);
            if (s == slot) break;
        }
        SetMarks(std::move(range));
        return true;
    }
    anchor_ = slot;
    if (ctrl) {
        std::vector<int> marks = marked_;
        if (const auto it = std::find(marks.begin(), marks.end(), slot); it != marks.end())
            marks.erase(it);
        else
            marks.push_back(slot);
        SetMarks(std::move(marks));
        return true;
    }
    // Only a plain press arms a drag.
    pressed_ = slot;
    // A press on one of several marked rows may drag them all: the marks stay.
    if (std::find(marked_.begin(), marked_.end(), slot) == marked_.end() || marked_.size() < 2)
        SetMarks({slot});
    return false;
}

std::string PresetLibrarian::Label(int slot) {
    char number[8];
    // The number is PatchOffset plus slot, at least two digits: offset 1 and slot 4 give "05".
    std::snprintf(number, sizeof number, "%02d", plugin_.PatchOffset() + slot);
    const auto cached = plugin_.CachedPresetRecord(slot);
    const std::string name = cached ? record::Name(*cached) : std::string();
    return name.empty() ? number : std::string(number) + " " + name;
}

bool PresetLibrarian::Records(const std::vector<int>& chosen, std::vector<PresetRecord>& out) {
    // At the first uncached slot the user is told once, and false is returned with out partly
    // filled.
    out.clear();
    for (const int slot : chosen) {
        const auto cached = plugin_.CachedPresetRecord(slot);
        if (!cached) {
            plugin_.Screen().AskUser(Formatted(kNotCached, Label(slot)), "", AskButtons::Ok);
            return false;
        }
        out.push_back(*cached);
    }
    return true;
}

bool PresetLibrarian::MayReplaceCurrent(const std::vector<SlotRecord>& writes) {
    const int current = plugin_.CurrentPreset();
    const bool touches =
        std::any_of(writes.begin(), writes.end(), [&](const SlotRecord& w) { return w.slot == current; });
    // The user is asked only when a write lands on the current preset while it is modified or
    // being compared.
    if (!touches || !(plugin_.Flags().presetModified.load() || plugin_.Comparing())) return true;
    if (plugin_.Screen().AskUser(link::kTextPresetNotSaved, "", AskButtons::OkCancel) != AskResult::Ok)
        return false;
    // Comparing ends as soon as the user agrees, before the write runs.
    plugin_.SetComparing(false);
    return true;
}

bool PresetLibrarian::Write(const std::vector<SlotRecord>& writes) {
    // An empty list reports false, so callers keep the marks as they were.
    if (writes.empty() || !MayReplaceCurrent(writes)) return false;
    return plugin_.WriteSlots(writes);
}

// ---- 2. Copy, paste and rename ----------------------------------------------------------

void PresetLibrarian::Copy(int highlighted) {
    std::vector<int> chosen = marked_;
    // With no marks and no highlighted row, nothing is copied and the clipboard stays as it was.
    if (chosen.empty() && highlighted >= 0) chosen.push_back(highlighted);
    // Pasted in the list's order, whatever order they were marked in.
    std::sort(chosen.begin(), chosen.end());
    std::vector<PresetRecord> records;
    if (chosen.empty() || !Records(chosen, records)) return;
    clipboard_ = std::move(records);
}

void PresetLibrarian::Paste(int target) {
    if (clipboard_.empty() || target < 0) return;
    const int count = static_cast<int>(clipboard_.size());
    // Three records need target + 3 <= kPresetSlotCount; otherwise nothing is written.
    if (target + count > kPresetSlotCount) {
        plugin_.Screen().AskUser(Formatted(kNoRoom, Label(target)), "", AskButtons::Ok);
        return;
    }
    std::vector<std::string> overwritten;
    std::vector<SlotRecord> writes;
    for (int i = 0; i < count; ++i) {
        // Record i goes to target + i, and every replaced slot is named in one question.
        overwritten.push_back(Label(target + i));
        writes.push_back({target + i, clipboard_[static_cast<std::size_t>(i)]});
    }
    if (plugin_.Screen().AskUser("Overwrite " + Listed(overwritten) + "?", "", AskButtons::OkCancel) !=
        AskResult::Ok)
        return;
    Write(writes);
}

void PresetLibrarian::Rename(int slot) {
    Canvas* g = canvas_ ? canvas_() : nullptr;
    if (!g || slot < 0 || slot >= kPresetSlotCount) return;
    TextControl* row = rows_[static_cast<std::size_t>(slot)];
    const auto cached = plugin_.CachedPresetRecord(slot);
    if (!row || row->IsHidden() || !cached) return;
    // renaming_ tells NameCommitted which slot the text is for. The editor starts from the cached
    // name and is limited to record::kNameChars characters.
    renaming_ = slot;
    g->BeginTextEdit(nameEntry_, row->GetStyle(), row->GetRect(), record::Name(*cached), 0,
                     static_cast<int>(record::kNameChars));
}

void PresetLibrarian::NameCommitted(const std::string& text) {
    // renaming_ is cleared at once, so a second commit without a new Rename does nothing.
    const int slot = std::exchange(renaming_, -1);
    if (slot < 0) return;
    std::vector<PresetRecord> records;
    // The record is read from the cache again at commit time.
    if (!Records({slot}, records)) return;
    const std::string name = PedalName(text);
    if (name == record::Name(records.front())) return;
    Write({{slot, record::WithName(records.front(), name)}});
}

// ---- 3. Drag and drop -----------------------------------------------------------------------

void PresetLibrarian::DragOver(int slot) {
    if (pressed_ < 0) return;
    // Dragging starts once the held pointer reaches another row, and it stays on even if the
    // pointer comes back.
    dragging_ = dragging_ || (slot >= 0 && slot != pressed_);
    if (!dragging_) return;
    const int previous = std::exchange(dropTarget_, slot);
    DrawRow(previous);
    DrawRow(dropTarget_);
}

void PresetLibrarian::Release(int slot, bool alt) {
    const int from = std::exchange(pressed_, -1);
    const bool dropped = std::exchange(dragging_, false);
    const int target = std::exchange(dropTarget_, -1);
    // This redraw happens after dropTarget_ is -1, so the old target loses its highlight whether
    // or not a drop follows.
    DrawRow(target);
    // A plain click on one of several marked rows, with no drag: that row
    // alone is marked, as a click on any other row does.
    if (!dropped && from >= 0 && slot == from && marked_.size() > 1) SetMarks({from});
    if (!dropped || from < 0 || slot < 0 || slot == from) return;
    Drop(from, slot, alt);
}

void PresetLibrarian::Drop(int from, int to, bool alt) {
    // Press keeps several marks only when the pressed row is one of them, so here the whole set
    // moves and Alt plays no part.
    if (marked_.size() > 1) {
        MoveBlock(to);
        return;
    }
    std::vector<PresetRecord> records;
    // Both presets must be cached even for an Alt overwrite; records[0] is from's preset and
    // records[1] is to's.
    if (!Records({from, to}, records)) return;
    if (alt) {
        const std::string text = "Overwrite " + Label(to) + " with " + Label(from) + "?";
        if (plugin_.Screen().AskUser(text, "", AskButtons::OkCancel) != AskResult::Ok) return;
        if (Write({{to, records[0]}})) SetMarks({to});
        return;
    }
    // The two presets swap in one write, and the mark follows the dragged preset.
    if (Write({{from, records[1]}, {to, records[0]}})) SetMarks({to});
}

void PresetLibrarian::MoveBlock(int to) {
    std::vector<int> block = marked_;
    std::sort(block.begin(), block.end());
    const int count = static_cast<int>(block.size());
    // Dropped above the block, it starts at the target; below, it ends there.
    const int first = std::clamp(to <= block.front() ? to : to - count + 1, 0, kPresetSlotCount - count);
    const int lo = std::min(block.front(), first);
    // lo..hi spans the block's old and new places; slots outside that span keep their presets.
    const int hi = std::max(block.back(), first + count - 1);
    // The rows between keep their order and close up around the block.
    std::vector<int> others;
    for (int s = lo; s <= hi; ++s)
        if (!std::binary_search(block.begin(), block.end(), s)) others.push_back(s);
    std::vector<int> order; // order[i]: the slot whose preset goes to lo + i
    auto other = others.begin();
    // In the example lo is 3, hi is 10 and others is 5, 6, 8, 9, 10, so order is 5, 6, 8, 9, 10,
    // 3, 4, 7.
    for (int s = lo; s <= hi; ++s)
        order.push_back(s >= first && s < first + count ? block[static_cast<std::size_t>(s - first)]
                                                        : *other++);

    // Only slots whose preset changes are written. sources keeps slot order, so records[k] pairs
    // with them one to one below.
    std::vector<int> sources;
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
        if (order[static_cast<std::size_t>(i)] != lo + i)
            sources.push_back(order[static_cast<std::size_t>(i)]);
    std::vector<PresetRecord> records;
    if (sources.empty() || !Records(sources, records)) return;
    std::vector<SlotRecord> writes;
    std::size_t k = 0;
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
        if (order[static_cast<std::size_t>(i)] != lo + i) writes.push_back({lo + i, records[k++]});
    if (!Write(writes)) return;
    std::vector<int> moved;
    // The marks follow the block.
    for (int i = 0; i < count; ++i)
        moved.push_back(first + i);
    SetMarks(std::move(moved));
}

} // namespace tolvane::ui
