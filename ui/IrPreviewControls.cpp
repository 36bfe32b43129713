/*
 * Draws the IR preview's veiled card and its row of channel buttons. OverlayCardControl paints
 * over its whole rectangle: a radial veil, a stacked translucent shadow, the card with a vertical
 * gradient, an edge and an inner sheen, then the title and a short accent rule. ChoiceRowControl
 * splits its rectangle into equal buttons separated by kGap and keeps one chosen index. A press
 * changes the index and notifies; SetChosen changes it silently.
 */
#include "ui/IrPreviewControls.h"

#include "toolkit/Canvas.h"
#include "toolkit/Painting.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace tolvane::ui {

namespace {

constexpr float kGap = 8.f;
// The overlay pictures' palette: graphite card, cyan accent.
const QColor kVeilCentre{8, 9, 11, 215};
const QColor kVeilEdge{4, 4, 5, 235};
const QColor kCardFill{0x20, 0x22, 0x26};
const QColor kCardEdge{0x3a, 0x3e, 0x44};
const QColor kCardSheen{255, 255, 255, 22};
const QColor kShadow{0, 0, 0, 10};
constexpr Colour kTitleColour{255, 0xe8, 0xec, 0xee};
constexpr Colour kAccent{255, 0x33, 0xff, 0xff};
constexpr float kRadius = 16.f;
constexpr int kShadowRings = 16;
constexpr float kTitleSize = 24.f, kTitleSpacing = 3.f;

} // namespace

OverlayCardControl::OverlayCardControl(const Rect& canvas, const Rect& card, std::string title)
    : Control(canvas), card_(card), title_(std::move(title)) {
    SetIgnoreMouse(true);
}

void OverlayCardControl::Draw(QPainter& p) {
    const QRectF all = ToQRectF(GetRect());
    // The radius is 0.7 of the larger side, so a 1920-wide rectangle gets 1344 and the edge colour
    // only fully shows in its corners.
    QRadialGradient veil(all.center(), std::max(all.width(), all.height()) * 0.7);
    veil.setColorAt(0.0, kVeilCentre);
    veil.setColorAt(1.0, kVeilEdge);
    p.fillRect(all, veil);

    const QRectF r = ToQRectF(card_);
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    // Rings are drawn widest first, each with alpha 10 and each 6 px taller at the bottom, so the
    // shadow darkens towards the card and falls below it.
    for (int i = kShadowRings; i > 0; --i)
        p.drawRoundedRect(r.adjusted(-i, -i, i, i + 6), kRadius + i, kRadius + i);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, kCardFill.lighter(118));
    fill.setColorAt(1.0, kCardFill);
    p.setBrush(fill);
    p.setPen(QPen(kCardEdge, 1.5));
    p.drawRoundedRect(r, kRadius, kRadius);
    p.setPen(QPen(kCardSheen, 1.0));
    p.setBrush(Qt::NoBrush);
    // The sheen is inset 2 px, with a radius 2 smaller, so it runs parallel to the edge.
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), kRadius - 2, kRadius - 2);

    const TextStyle title{kTitleSize, kTitleColour, "", HAlign::Near, VAlign::Middle};
    QFont font = GetCanvas()->FontFor(title);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kTitleSpacing);
    // The title sits in a 40 px band 28 px inside the card, and the accent rule is drawn 4 px
    // under that band, 92 px long.
    DrawStyledText(p, font, title, title_, Rect(card_.L + 28, card_.T + 10, card_.R - 28, card_.T + 50));
    p.setPen(QPen(ToQColor(kAccent), 3));
    p.drawLine(QPointF(card_.L + 28, card_.T + 54), QPointF(card_.L + 120, card_.T + 54));
}

ChoiceRowControl::ChoiceRowControl(const Rect& bounds, std::vector<std::string> labels,
                                   const VectorStyle& style, Colour chosenFace, ControlAction onAction)
    : Control(bounds, kNoParam, std::move(onAction)), labels_(std::move(labels)), style_(style),
      chosenFace_(chosenFace) {}

Rect ChoiceRowControl::ButtonRect(int index) const {
    const Rect r = GetRect();
    // Taking at least 1 avoids dividing by zero with no labels. For 345 px and three labels, w =
    // (345 − 16) / 3 ≈ 109.7, and button 1 starts 117.7 px in.
    const int n = std::max(Count(), 1);
    const float w = (r.W() - kGap * static_cast<float>(n - 1)) / static_cast<float>(n);
    const float left = r.L + (w + kGap) * static_cast<float>(index);
    return Rect(left, r.T, left + w, r.B);
}

void ChoiceRowControl::SetChosen(int index) {
    // An index out of range is ignored, and so is the current one, which saves a redraw. false
    // marks the control dirty without notifying.
    if (index < 0 || index >= Count() || index == chosen_) return;
    chosen_ = index;
    MarkDirty(false);
}

void ChoiceRowControl::OnMouseDown(float x, float y, const MouseModifiers&) {
    for (int i = 0; i < Count(); ++i) {
        // A press in a gap or on the chosen button changes nothing. MarkDirty(true) notifies, so
        // onAction runs.
        if (!ButtonRect(i).Contains(x, y) || i == chosen_) continue;
        chosen_ = i;
        MarkDirty(true);
        return;
    }
}

void ChoiceRowControl::Draw(QPainter& p) {
    const QFont font = GetCanvas()->FontFor(style_.labelText);
    for (int i = 0; i < Count(); ++i) {
        const bool chosen = i == chosen_;
        const Rect r = ButtonRect(i);
        // The chosen button gets chosenFace_ and the pressed look.
        DrawVectorBox(p, style_, r, chosen ? chosenFace_ : style_.Get(kForeground), chosen);
        DrawStyledText(p, font, style_.labelText, labels_[static_cast<std::size_t>(i)], r);
    }
}

} // namespace tolvane::ui
