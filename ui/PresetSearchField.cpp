/*
 * Draws the search field and feeds its text to the preset list. Typing, Enter, Escape and Clear
 * all pass through Take, which stores the text and runs the action only when the text differs.
 * This way the list is filtered once per real change.
 */
#include "ui/PresetSearchField.h"

#include "toolkit/Canvas.h"
#include "toolkit/Painting.h"
#include "toolkit/TextEntryControl.h"

#include <QPainter>
#include <QPen>

namespace tolvane::ui {

namespace {

constexpr const char* kHint = "Search";
// The hint in the text's colour, faded.
constexpr int kHintAlpha = 110;
constexpr float kTextInset = 6.f;

} // namespace

PresetSearchField::PresetSearchField(const Rect& bounds, const TextStyle& style, Colour background,
                                     Colour frame, ControlAction onAction)
    : EditableTextControl(bounds, "", style, background), frame_(frame) {
    SetElide(true);
    SetOnAction(std::move(onAction));
}

void PresetSearchField::Draw(QPainter& p) {
    const Rect r = GetRect();
    p.fillRect(ToQRectF(r), ToQColor(background_));
    p.save();
    p.setPen(QPen(ToQColor(frame_), 1.0));
    p.drawRect(ToQRectF(r.Padded(-0.5f)));
    // The clip keeps long text from spilling past the frame.
    p.setClipRect(ToQRectF(r), Qt::IntersectClip);
    const Rect inner{r.L + kTextInset, r.T, r.R - kTextInset, r.B};
    if (text_.empty()) {
        TextStyle hint = style_;
        hint.colour.a = kHintAlpha;
        DrawStyledText(p, GetCanvas()->FontFor(hint), hint, kHint, inner);
    } else {
        DrawStyledText(p, GetCanvas()->FontFor(style_), style_,
                       ElideRight(GetCanvas()->FontFor(style_), text_, inner.W()), inner);
    }
    p.restore();
}

void PresetSearchField::OnTextEntryEdit(const std::string& text, int) {
    Take(text);
}

void PresetSearchField::OnTextEntryCompletion(const std::string& text, int) {
    Take(text);
}

// Escape empties the search rather than restoring the text held before editing.
void PresetSearchField::OnTextEntryCancel(int) {
    Take("");
}

void PresetSearchField::Clear() {
    Canvas* canvas = GetCanvas();
    TextEntryControl* entry = canvas ? canvas->GetTextEntryControl() : nullptr;
    // If this field's editor is open, it is cancelled, which closes it as well; otherwise the text
    // is emptied directly.
    if (entry && entry->IsEditing(*this))
        entry->Cancel(); // which empties the field
    else
        Take("");
}

void PresetSearchField::Take(const std::string& text) {
    // Unchanged text runs no action, for example a commit after the last edit was already taken.
    if (text == text_) return;
    SetStr(text);
    RunOnAction();
}

} // namespace tolvane::ui
