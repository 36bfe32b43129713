#pragma once
// The preset list's scroll bar: dragged, it moves the list's scroll position
// like any slider; a wheel turn over it moves the list by one of the rows
// shown, which with a search on is one of the presets found rather than one
// step of the position.

#include "toolkit/VectorControls.h"

#include <functional>

namespace tolvane::ui {

class ListScrollBar : public VectorSliderControl {
public:
    // scrollRows gets -1 for a turn up (towards the first row) and +1 down.
    ListScrollBar(const Rect& bounds, int paramIdx, const VectorStyle& style, float handleSize,
                  std::function<void(int rows)> scrollRows)
        : VectorSliderControl(bounds, paramIdx, "", style, true, handleSize),
          scrollRows_(std::move(scrollRows)) {}

    void OnMouseWheel(float, float, const MouseModifiers&, float d) override {
        if (d != 0.f && scrollRows_) scrollRows_(d > 0.f ? -1 : 1);
    }

private:
    std::function<void(int rows)> scrollRows_;
};

} // namespace tolvane::ui
