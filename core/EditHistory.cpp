/*
 * Keeps two stacks of parameter steps. BeginGesture opens current_, Record adds edits to it, and
 * EndGesture pushes it; a Record made outside a gesture pushes a one-edit step at once. Push
 * stamps each step and clears redo_. TakeUndo and TakeRedo move whole entries between the stacks
 * and hand back a copy of the step to apply.
 */
#include "core/EditHistory.h"

#include <algorithm>
#include <utility>

namespace tolvane {

// Shared counter that starts at 1 on its first call, so 0 stays free to mean "no step" in
// UndoStamp.
std::uint64_t NextHistoryStamp() {
    static std::uint64_t last = 0;
    return ++last;
}

void EditHistory::BeginGesture(GestureKind kind, const void* source, double nowMs) {
    if (open_) return; // one gesture at a time: a nested one belongs to the outer
    open_ = true;
    // lastMs is this notch's time, so a run's window restarts at every notch: notches at 0, 400
    // and 800 ms make one step, and one at 1400 ms starts another.
    current_ = Entry{{}, kind, source, nowMs};
    // A wheel notch soon after the last one on the same control carries on its step.
    if (kind == GestureKind::Wheel && !undo_.empty() && redo_.empty()) {
        const Entry& last = undo_.back();
        if (last.kind == GestureKind::Wheel && last.source == source && nowMs - last.lastMs <= kWheelRunMs) {
            // The earlier entry is taken out and reopened; Push later gives it a new stamp and
            // puts it back on top.
            current_.step = std::move(undo_.back().step);
            undo_.pop_back();
        }
    }
}

void EditHistory::EndGesture() {
    if (!open_) return;
    open_ = false;
    Push(std::move(current_));
    current_ = Entry{};
}

void EditHistory::Record(int index, double before, double after) {
    if (open_) {
        Add(current_.step, index, before, after);
        return;
    }
    Entry loose;
    Add(loose.step, index, before, after);
    Push(std::move(loose));
}

void EditHistory::Add(EditStep& step, int index, double before, double after) {
    const auto it = std::find_if(step.edits.begin(), step.edits.end(),
                                 [index](const ParamEdit& e) { return e.index == index; });
    if (it != step.edits.end()) {
        it->after = after; // the value before the gesture stays
        return;
    }
    step.edits.push_back({index, before, after});
}

void EditHistory::Push(Entry entry) {
    // Edits that came back to their start vanish. A step left empty is dropped before redo_ is
    // cleared, so a gesture that changed nothing keeps what could be redone.
    std::erase_if(entry.step.edits, [](const ParamEdit& e) { return e.before == e.after; });
    if (entry.step.edits.empty()) return;
    entry.stamp = NextHistoryStamp();
    undo_.push_back(std::move(entry));
    redo_.clear();
}

std::optional<EditStep> EditHistory::TakeUndo() {
    if (undo_.empty()) return std::nullopt;
    Entry entry = std::move(undo_.back());
    undo_.pop_back();
    // The caller gets a copy; the entry itself, with its stamp and source, moves to redo_.
    EditStep step = entry.step;
    redo_.push_back(std::move(entry));
    return step;
}

std::optional<EditStep> EditHistory::TakeRedo() {
    if (redo_.empty()) return std::nullopt;
    Entry entry = std::move(redo_.back());
    redo_.pop_back();
    // Redone, it no longer continues a wheel run.
    entry.kind = GestureKind::Press;
    entry.stamp = NextHistoryStamp();
    EditStep step = entry.step;
    undo_.push_back(std::move(entry));
    return step;
}

void EditHistory::Clear() {
    undo_.clear();
    redo_.clear();
    open_ = false;
    current_ = Entry{};
}

} // namespace tolvane
