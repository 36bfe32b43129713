/*
 * Implements three overlays drawn above the page: a column-wrapping popup menu that reports the
 * chosen index through a callback, a value bubble placed above an anchor, and a corner triangle
 * whose drag rescales the canvas. The menu stays hidden until Open, which computes menuRect_ and
 * rowsPerColumn_. ItemRect, ItemAt and Draw all derive item positions from those two fields, so
 * they are meaningful only after Open. Any press closes the menu, and the callback runs only after
 * Close.
 */
#include "toolkit/OverlayControls.h"

#include "toolkit/Canvas.h"
#include "toolkit/Painting.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {
const Colour kMenuBackground{245, 40, 40, 40};
const Colour kMenuHighlight{255, 80, 80, 80};
const Colour kMenuText{255, 235, 235, 235};
constexpr float kTickWidth = 30.f;
constexpr float kMenuPadding = 6.f;
} // namespace

// ---- PopupMenuControl --------------------------------------------------------

PopupMenuControl::PopupMenuControl(const Rect& canvas) : Control(canvas) {
    SetHidden(true);
}

// Example with a 500-unit-high canvas and 20 items: maxRows = int(488/36) = 13, so rowsPerColumn_
// = 13 and columns = 32/13 = 2. That gives w = 2*260+12 = 532 and h = 13*36+12 = 480.
void PopupMenuControl::Open(std::vector<PopupMenuItem> items, const Rect& anchor,
                            std::function<void(int)> chosen) {
    items_ = std::move(items);
    chosen_ = std::move(chosen);
    hovered_ = -1;
    const Rect canvas = GetRect();
    // Long lists wrap into columns so every item stays on the canvas.
    const int maxRows = std::max(1, int((canvas.H() - 2 * kMenuPadding) / kRowHeight));
    // With zero items, rowsPerColumn_ stays 1, so ItemRect never divides by zero. Columns then
    // come out as 0, and the menu is only its padding wide.
    rowsPerColumn_ = std::min(std::max(1, NItems()), maxRows);
    const int columns = (NItems() + rowsPerColumn_ - 1) / rowsPerColumn_;
    const float w = columns * kColumnWidth + 2 * kMenuPadding;
    const float h = rowsPerColumn_ * kRowHeight + 2 * kMenuPadding;
    // The upper bound is raised to canvas.L so std::clamp never gets hi < lo. A menu wider than
    // the canvas is therefore pinned to its left edge.
    float left = std::clamp(anchor.L, canvas.L, std::max(canvas.L, canvas.R - w));
    float top = anchor.B;
    // The menu goes below the anchor first. If it would run off the bottom, it goes above the
    // anchor, but never above the canvas top.
    if (top + h > canvas.B) top = std::max(canvas.T, anchor.T - h);
    // If it still overflows, it is pinned to the canvas bottom. A menu taller than the canvas
    // keeps its top at canvas.T.
    if (top + h > canvas.B) top = std::max(canvas.T, canvas.B - h);
    menuRect_ = Rect(left, top, left + w, top + h);
    SetHidden(false);
    MarkDirty(false);
}

void PopupMenuControl::Close() {
    MarkDirty(false);
    SetHidden(true);
    chosen_ = nullptr;
}

Rect PopupMenuControl::ItemRect(int i) const {
    // Items fill column by column: with 13 rows per column, item 15 is in column 1, row 2.
    const int column = i / rowsPerColumn_, row = i % rowsPerColumn_;
    const float l = menuRect_.L + kMenuPadding + column * kColumnWidth;
    const float t = menuRect_.T + kMenuPadding + row * kRowHeight;
    return Rect(l, t, l + kColumnWidth, t + kRowHeight);
}

int PopupMenuControl::ItemAt(float x, float y) const {
    for (int i = 0; i < NItems(); ++i) {
        if (ItemRect(i).Contains(x, y)) return i;
    }
    // Points in the padding or the shadow also give -1.
    return -1;
}

void PopupMenuControl::OnMouseDown(float x, float y, const MouseModifiers&) {
    const int item = ItemAt(x, y);
    // The callback is taken before Close clears chosen_. It runs after the menu is hidden, so a
    // callback that calls Open again keeps the new menu open.
    auto chosen = std::move(chosen_);
    Close();
    if (item >= 0 && chosen) chosen(item);
}

void PopupMenuControl::OnMouseOver(float x, float y, const MouseModifiers& mod) {
    Control::OnMouseOver(x, y, mod);
    const int item = ItemAt(x, y);
    // The menu is repainted only when the hovered index changes, not on every move.
    if (item != hovered_) {
        hovered_ = item;
        MarkDirty(false);
    }
}

void PopupMenuControl::Draw(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    // The shadow is the menu shape offset by 4 units, drawn first so the menu covers it.
    p.drawRoundedRect(ToQRectF(menuRect_).translated(4, 4), 6, 6);
    p.setBrush(ToQColor(kMenuBackground));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawRoundedRect(ToQRectF(menuRect_), 6, 6);
    TextStyle text{kTextSize, kMenuText, "", HAlign::Near, VAlign::Middle};
    const QFont font = GetCanvas()->FontFor(text);
    for (int i = 0; i < NItems(); ++i) {
        const Rect r = ItemRect(i);
        if (i == hovered_) p.fillRect(ToQRectF(r), ToQColor(kMenuHighlight));
        // The tick sits in the left kTickWidth units of the row, and the text always starts after
        // that column, so checked and unchecked items line up.
        if (items_[i].checked) {
            QPainterPath tick;
            tick.moveTo(r.L + 8, r.MH());
            tick.lineTo(r.L + 14, r.MH() + 7);
            tick.lineTo(r.L + 24, r.MH() - 8);
            p.setPen(QPen(ToQColor(kMenuText), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
        DrawStyledText(p, font, text, items_[i].text, Rect(r.L + kTickWidth, r.T, r.R - 4, r.B));
    }
}

// ---- BubbleControl -------------------------------------------------------------

BubbleControl::BubbleControl() : Control(Rect()) {
    SetHidden(true);
    // Ignoring the mouse keeps the bubble from taking presses meant for the control beneath it.
    SetIgnoreMouse(true);
}

void BubbleControl::Show(const std::string& text, const Rect& anchor) {
    text_ = text;
    // The bubble is 140 by 40 units, centred on the anchor, with its bottom 4 units above the
    // anchor's top. It is not kept inside the canvas.
    SetRect(Rect(anchor.MW() - 70.f, anchor.T - 44.f, anchor.MW() + 70.f, anchor.T - 4.f));
    SetHidden(false);
}

void BubbleControl::Draw(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30, 230));
    p.drawRoundedRect(ToQRectF(GetRect()), 8, 8);
    const TextStyle style{22.f, colours::kWhite, "", HAlign::Centre, VAlign::Middle};
    DrawStyledText(p, GetCanvas()->FontFor(style), style, text_, GetRect());
}

// ---- CornerResizerControl --------------------------------------------------------

CornerResizerControl::CornerResizerControl(const Rect& canvas, float size, Colour colour, Colour hoverColour,
                                           Colour dragColour)
    : Control(Rect()), size_(size), colour_(colour), hoverColour_(hoverColour), dragColour_(dragColour) {
    PlaceInCorner(canvas);
}

void CornerResizerControl::PlaceInCorner(const Rect& canvas) {
    // The handle is a size_-square at the bottom-right corner. It must be placed again whenever
    // the canvas rect changes.
    SetRect(Rect(canvas.R - size_, canvas.B - size_, canvas.R, canvas.B));
}

void CornerResizerControl::Draw(QPainter& p) {
    const Rect r = GetRect();
    // Dragging wins over hover, and hover wins over the normal colour.
    const Colour c = dragging_ ? dragColour_ : GetMouseIsOver() ? hoverColour_ : colour_;
    QPainterPath triangle;
    triangle.moveTo(r.R, r.T);
    triangle.lineTo(r.R, r.B);
    triangle.lineTo(r.L, r.B);
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(c));
    p.drawPath(triangle);
}

void CornerResizerControl::OnMouseDown(float, float, const MouseModifiers&) {
    dragging_ = true;
    MarkDirty(false);
}

void CornerResizerControl::OnMouseUp(float, float, const MouseModifiers&) {
    dragging_ = false;
    MarkDirty(false);
}

void CornerResizerControl::OnMouseDrag(float x, float y, float, float, const MouseModifiers&) {
    Canvas* ui = GetCanvas();
    // The pointer in window pixels sets the new window size; the canvas keeps
    // its proportions, so the larger of the two ratios wins.
    const float scale = ui->GetDrawScale();
    const float px = x * scale, py = y * scale;
    // Example: scale 1, an 800x600 canvas and the pointer at (1000, 600) give ratios 1.25 and 1.0,
    // so wanted = 1.25.
    const float wanted = std::max(px / ui->Width(), py / ui->Height());
    // Clamping LargestScale first keeps the upper bound at or above kMinScale for the next clamp.
    const float largest = std::clamp(ui->LargestScale(), kMinScale, kMaxScale);
    const float next = std::clamp(wanted, kMinScale, largest);
    // Changes under 0.001 are ignored, so small pointer jitter does not rescale the canvas.
    if (std::abs(next - scale) > 0.001f) ui->SetCanvasScale(ui->Width(), ui->Height(), next);
}

} // namespace tolvane
