#pragma once
// The search field above the preset list: a click opens the text editor over
// it, and the list follows every key typed. Enter keeps the text, Escape
// empties it. When empty the field shows a faint hint of what it is for.

#include "toolkit/TextControls.h"

#include <string>

namespace tolvane::ui {

class PresetSearchField : public EditableTextControl {
public:
    // onAction runs whenever the text changes; GetStr() is the query.
    PresetSearchField(const Rect& bounds, const TextStyle& style, Colour background, Colour frame,
                      ControlAction onAction);
    void Draw(QPainter& p) override;
    // Not drawn into the cached layer: it changes as one types.
    bool DrawsStatically() const override { return false; }

    void OnTextEntryEdit(const std::string& text, int valIdx) override;
    void OnTextEntryCompletion(const std::string& text, int valIdx) override;
    void OnTextEntryCancel(int valIdx) override;
    // Empties the field as Escape does, telling the list.
    void Clear();

private:
    void Take(const std::string& text);

    Colour frame_;
};

} // namespace tolvane::ui
