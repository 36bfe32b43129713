/*
 * Draws controls from bitmaps: each control picks a frame or a position of its Bitmap from its
 * normalised value and hands it to DrawBitmapFrame. A plain bitmap control maps its value onto the
 * frames of a strip, and a button shows frame 1 above half and frame 0 otherwise. A rotater turns
 * frame 0 about the control's centre by the knob base's angle, and a slider moves its handle down
 * a vertical track. Each rect is sized from the bitmap's frame size, so a bitmap with no data
 * gives a zero-sized control.
 */
#include "toolkit/BitmapControls.h"

#include "toolkit/Painting.h"

#include <QPainter>

#include <cmath>

namespace tolvane {

// ---- BitmapControl -------------------------------------------------------------

BitmapControl::BitmapControl(float x, float y, const Bitmap& bitmap, int paramIdx)
    : Control(Rect(x, y, x + bitmap.FW(), y + bitmap.FH()), paramIdx), bitmap_(bitmap) {}

void BitmapControl::Draw(QPainter& p) {
    // The value is spread over the whole strip and rounded: on a five-frame strip, 0.6 gives
    // lround(0.6 × 4) = 2 and 1.0 gives frame 4, the last.
    DrawBitmapFrame(p, bitmap_, GetRect(), int(std::lround(GetValue() * (bitmap_.N() - 1))));
}

// ---- BitmapButtonControl ----------------------------------------------------------------

BitmapButtonControl::BitmapButtonControl(float x, float y, const Bitmap& bitmap, ControlAction onAction)
    : Control(Rect(x, y, x + bitmap.FW(), y + bitmap.FH()), kNoParam, std::move(onAction)), bitmap_(bitmap) {}

void BitmapButtonControl::Draw(QPainter& p) {
    DrawBitmapFrame(p, bitmap_, GetRect(), GetValue() > 0.5 ? 1 : 0);
}

void BitmapButtonControl::OnMouseDown(float, float, const MouseModifiers&) {
    pressed_ = true;
    // The press changes only the button's looks here; MarkDirty(true) has the canvas redraw it.
    MarkDirty(true);
}

void BitmapButtonControl::OnMouseUp(float, float, const MouseModifiers&) {
    pressed_ = false;
    MarkDirty(true);
}

// ---- BitmapKnobRotaterControl ----------------------------------------------------------

BitmapKnobRotaterControl::BitmapKnobRotaterControl(const Rect& rect, const Bitmap& bitmap, int paramIdx)
    : KnobControlBase(rect.CentredInside(bitmap.FW(), bitmap.FH()), paramIdx), bitmap_(bitmap) {}

Rect BitmapKnobRotaterControl::DrawBounds() const {
    // A rotated square reaches out to its diagonal.
    const Rect r = GetRect();
    // A 40 × 40 knob reaches sqrt(3200) ≈ 56.6, so invalidation covers the corners of the turned
    // picture.
    const float diagonal = std::sqrt(r.W() * r.W() + r.H() * r.H());
    return r.CentredInside(diagonal, diagonal);
}

void BitmapKnobRotaterControl::Draw(QPainter& p) {
    const Rect r = GetRect();
    // Translating to the centre before rotating makes the frame turn about its own middle;
    // Canvas::PaintControl saves and restores the painter around Draw, so the transform does not
    // leak to other controls.
    p.translate(r.MW(), r.MH());
    p.rotate(AngleDegrees());
    DrawBitmapFrame(p, bitmap_, Rect(-r.W() / 2, -r.H() / 2, r.W() / 2, r.H() / 2), 0);
}

// ---- BitmapSliderControl ----------------------------------------------------------------

BitmapSliderControl::BitmapSliderControl(const Rect& track, const Bitmap& handle, int paramIdx)
    : KnobControlBase(track, paramIdx), handle_(handle) {}

float BitmapSliderControl::DragLength() const {
    // The distance the handle's top can travel, used as the drag length for a full sweep of the
    // value.
    return GetRect().H() - handle_.FH();
}

Rect BitmapSliderControl::HandleRect() const {
    const Rect r = GetRect();
    const float travel = std::max(0.f, r.H() - handle_.FH());
    // Value 1 puts the handle at the top of the track and 0 at the bottom: a 200-high track with a
    // 20-high handle travels 180, so a value of 0.25 puts the handle's top 135 below the track's
    // top.
    const float top = r.T + float(1.0 - GetValue()) * travel;
    return Rect(r.MW() - handle_.FW() / 2, top, r.MW() + handle_.FW() / 2, top + handle_.FH());
}

void BitmapSliderControl::Draw(QPainter& p) {
    DrawBitmapFrame(p, handle_, HandleRect(), 0);
}

} // namespace tolvane
