#pragma once
// The IR library page's own controls: the selection surface over its list
// rows, and the name display that the rename editor commits to.

#include "toolkit/Control.h"
#include "toolkit/TextControls.h"

#include <cmath>
#include <functional>
#include <string>

namespace tolvane::ui {

// Draws nothing. A press (or double-click) on a row, or a wheel turn, runs
// onAction; the page then reads which row was pressed or how far to scroll.
class IrLibraryListSurface : public Control {
public:
    static constexpr int kWheelRows = 3;
    static constexpr int kWheelRowsFine = 1;

    IrLibraryListSurface(const Rect& bounds, float rowPitch, ControlAction onAction)
        : Control(bounds, kNoParam, std::move(onAction)), rowPitch_(rowPitch) {}

    void Draw(QPainter&) override {}
    bool PromptsOnRightClick() const override { return false; }
    void OnMouseDown(float, float y, const MouseModifiers&) override {
        pressedRow_ = static_cast<int>(std::floor((y - GetRect().T) / rowPitch_));
        scrollRows_ = 0;
        RunOnAction();
    }
    void OnMouseDblClick(float x, float y, const MouseModifiers& mod) override { OnMouseDown(x, y, mod); }
    void OnMouseWheel(float, float, const MouseModifiers& mod, float d) override {
        if (d == 0.f) return;
        const int rows = mod.Fine() ? kWheelRowsFine : kWheelRows;
        pressedRow_ = -1;
        scrollRows_ = d > 0.f ? -rows : rows; // wheel up shows earlier slots
        RunOnAction();
    }

    // The row of the last press (-1 after a wheel turn), and the rows the
    // last wheel turn asks to move (0 after a press).
    int PressedRow() const { return pressedRow_; }
    int ScrollRows() const { return scrollRows_; }

private:
    float rowPitch_;
    int pressedRow_ = -1;
    int scrollRows_ = 0;
};

// A name shown as text; the rename editor opened over it hands its text here.
class IrLibraryNameField : public TextControl {
public:
    using TextControl::TextControl;
    void SetOnCommit(std::function<void(const std::string&)> committed) { committed_ = std::move(committed); }
    void OnTextEntryCompletion(const std::string& text, int) override {
        if (committed_) committed_(text);
    }

private:
    std::function<void(const std::string&)> committed_;
};

} // namespace tolvane::ui
