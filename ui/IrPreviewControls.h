#pragma once
// The IR preview's own controls: the veiled card it is drawn on, in the look
// of the program's other overlay pages, and a row of labelled buttons of
// which one is chosen (the channel).

#include "toolkit/Control.h"
#include "toolkit/Styles.h"

#include <string>
#include <vector>

namespace tolvane::ui {

// The canvas veiled, and a card with a shadow, a title and the accent rule
// under it. Ignores the mouse.
class OverlayCardControl : public Control {
public:
    OverlayCardControl(const Rect& canvas, const Rect& card, std::string title);
    void Draw(QPainter& p) override;
    bool DrawsStatically() const override { return true; }

private:
    Rect card_;
    std::string title_;
};

class ChoiceRowControl : public Control {
public:
    // A press on a button chooses it; when the choice changed, the control is
    // marked dirty with notify and onAction runs.
    ChoiceRowControl(const Rect& bounds, std::vector<std::string> labels, const VectorStyle& style,
                     Colour chosenFace, ControlAction onAction = nullptr);

    void Draw(QPainter& p) override;
    void OnMouseDown(float x, float y, const MouseModifiers& mod) override;

    int Chosen() const { return chosen_; }
    // Shows a choice made elsewhere; nobody is told.
    void SetChosen(int index);
    int Count() const { return static_cast<int>(labels_.size()); }
    Rect ButtonRect(int index) const;

private:
    std::vector<std::string> labels_;
    VectorStyle style_;
    Colour chosenFace_;
    int chosen_ = 0;
};

} // namespace tolvane::ui
