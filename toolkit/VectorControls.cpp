/*
 * Draws and drives five vector controls from a VectorStyle: a knob, a slider, a button, a slide
 * switch and a number box. Controls that show a label or value first split their bounds with
 * Layout into label, widget and value strips. DrawLabelAndValue writes the text, and the control
 * paints its own shape into the widget strip. Knob and slider take their drag handling from
 * KnobControlBase and supply only geometry and drawing here. Button, switch and number box set
 * their normalised value in their own mouse handlers and mark themselves dirty. The number box
 * also keeps a real value in its own range and updates it together with the normalised one.
 */
#include "toolkit/VectorControls.h"

#include "core/Param.h"
#include "toolkit/Canvas.h"
#include "toolkit/Painting.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tolvane {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The normalised value is turned into the parameter's real value and then into its display text.
// The parameter's label is appended after a space only when DisplayTextFor gives nothing for that
// value. A control without a parameter gets an empty string, so its value strip stays blank.
std::string ValueText(const Control& c) {
    const Param* p = c.GetParam();
    if (!p) return {};
    const double value = p->ValueFromNormal(c.GetValue());
    std::string text = p->GetDisplay(value);
    if (!p->DisplayTextFor(value)) {
        const std::string label = p->Label();
        if (!label.empty()) text += " " + label;
    }
    return text;
}

// Qt angles run counter-clockwise from three o'clock, in 1/16 degrees; ours run
// clockwise from twelve o'clock.
int QtAngle(double degrees) {
    // Worked values: 0° (twelve o'clock) gives 90*16 = 1440, -135° gives 225*16 = 3600, and +135°
    // gives -720. The difference of two results is a Qt span, and a negative span runs clockwise.
    return int(std::lround((90.0 - degrees) * 16.0));
}

} // namespace

// ---- VectorControlBase --------------------------------------------------------------------

void VectorControlBase::DrawLabelAndValue(QPainter& p, const Control& self, const Areas& a) const {
    // Fonts come from the canvas, so self must be on a canvas when this is called.
    const Canvas& ui = *self.GetCanvas();
    if (!a.label.Empty()) DrawStyledText(p, ui.FontFor(style_.labelText), style_.labelText, label_, a.label);
    if (!a.value.Empty())
        DrawStyledText(p, ui.FontFor(style_.valueText), style_.valueText, ValueText(self), a.value);
}

VectorControlBase::Areas VectorControlBase::Layout(const Rect& b, bool withValue) const {
    // Label and value start as zero-height strips on the top and bottom edges, with the whole
    // bounds as widget. They only get height when the style turns them on.
    Areas a{Rect(b.L, b.T, b.R, b.T), b, Rect(b.L, b.B, b.R, b.B)};
    if (style_.showLabel && !label_.empty()) {
        // The label strip is 1.25 times the label text size high. For example, size 20 gives a
        // 25-unit strip, and the widget then starts 25 below the top.
        a.label = Rect(b.L, b.T, b.R, b.T + style_.labelText.size * 1.25f);
        a.widget.T = a.label.B;
    }
    if (withValue && style_.showValue) {
        // The value strip is sized the same way but taken from the bottom, and the widget ends
        // where it begins.
        a.value = Rect(b.L, b.B - style_.valueText.size * 1.25f, b.R, b.B);
        a.widget.B = a.value.T;
    }
    if (style_.widgetFrac < 1.f) {
        // The widget shrinks about its own centre by widgetFrac on both axes. For example, a 100
        // by 80 widget at 0.8 becomes 80 by 64 with the same centre.
        a.widget = a.widget.CentredInside(a.widget.W() * style_.widgetFrac, a.widget.H() * style_.widgetFrac);
    }
    return a;
}

// ---- VectorKnobControl ------------------------------------------------------------------

VectorKnobControl::VectorKnobControl(const Rect& bounds, int paramIdx, const std::string& label,
                                     const VectorStyle& style)
    : KnobControlBase(bounds, paramIdx), VectorControlBase(label, style) {}

void VectorKnobControl::Draw(QPainter& p) {
    const Areas a = Layout(GetRect(), true);
    if (style_.Get(kBackground).a > 0) p.fillRect(ToQRectF(GetRect()), ToQColor(style_.Get(kBackground)));
    DrawLabelAndValue(p, *this, a);

    // The knob is round, so its side is the smaller widget dimension less 4, which keeps the
    // 2-wide arc pen inside the widget. The face is 72% of the ring, leaving a gap between face
    // and track.
    const float side = std::min(a.widget.W(), a.widget.H());
    const Rect ring = a.widget.CentredInside(side - 4.f, side - 4.f);
    const Rect body = ring.CentredInside(ring.W() * 0.72f, ring.H() * 0.72f);
    const QRectF ringF = ToQRectF(ring);

    // Track over the whole sweep, then the value from the anchor.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ToQColor(style_.Get(kExtra2)), 2, Qt::SolidLine, Qt::FlatCap));
    // The track covers the full 270° sweep clockwise from -135°. That is why its span is -270*16
    // in Qt's counter-clockwise units.
    p.drawArc(ringF, QtAngle(-135.0), -270 * 16);
    p.setPen(QPen(ToQColor(style_.Get(kExtra1)), 2, Qt::SolidLine, Qt::FlatCap));
    // The span is the difference of two Qt angles. At value 0.5 the angle is 0°, so the span is
    // 1440 - 3600 = -2160, which is 135° clockwise from the anchor. At value 0 the span is 0 and
    // no value arc shows.
    p.drawArc(ringF, QtAngle(-135.0), QtAngle(AngleDegrees()) - QtAngle(-135.0));

    // The shadow is drawn before the face, shifted by shadowOffset on both axes, so the face
    // covers all of it except the shifted edge.
    if (style_.drawShadows && style_.Get(kShadow).a > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(style_.Get(kShadow)));
        p.drawEllipse(ToQRectF(body).translated(style_.shadowOffset, style_.shadowOffset));
    }
    p.setBrush(ToQColor(IsDragging() ? style_.Get(kPressed) : style_.Get(kForeground)));
    p.setPen(style_.drawFrame ? QPen(ToQColor(style_.Get(kFrame)), style_.frameThickness) : QPen(Qt::NoPen));
    p.drawEllipse(ToQRectF(body));
    // The hover highlight is a second ellipse painted over the face, so its alpha decides how much
    // of the face shows through.
    if (GetMouseIsOver() && style_.Get(kHighlight).a > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(style_.Get(kHighlight)));
        p.drawEllipse(ToQRectF(body));
    }
    // Pointer along the outer part of the face only, so it never crosses the
    // read-out written in the middle.
    const double rad = AngleDegrees() * kPi / 180.0;
    // dir is the unit vector clockwise from twelve o'clock with y pointing down: (0, -1) at 0° and
    // (1, 0) at 90°. The pen is 12% of the face radius but never thinner than 2.
    const double r = body.W() / 2.0;
    const QPointF c(body.MW(), body.MH());
    const QPointF dir(std::sin(rad), -std::cos(rad));
    p.setPen(QPen(ToQColor(style_.Get(kFrame)), std::max(2.0, r * 0.12), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + dir * (r * 0.8), c + dir * (r * 0.96));
}

// ---- VectorSliderControl ------------------------------------------------------------------

VectorSliderControl::VectorSliderControl(const Rect& bounds, int paramIdx, const std::string& label,
                                         const VectorStyle& style, bool vertical, float handleSize)
    : KnobControlBase(bounds, paramIdx, 1.f), VectorControlBase(label, style), vertical_(vertical),
      handleSize_(handleSize) {}

Rect VectorSliderControl::Track() const {
    return Layout(GetRect(), true).widget;
}

// This is the handle's travel: the track length along the slider less the handle size. For
// example, a 200-high vertical track with the default 16-unit handle gives 184.
float VectorSliderControl::DragLength() const {
    const Rect t = Track();
    return (vertical_ ? t.H() : t.W()) - handleSize_;
}

Rect VectorSliderControl::HandleRect() const {
    const Rect t = Track();
    const float v = float(GetValue());
    if (vertical_) {
        // Value 1 puts the handle at the top and 0 at the bottom. With a 200-high track and a 16
        // handle, value 0.25 gives top = T + 0.75*184 = T + 138. Clamping the travel at 0 pins the
        // handle to the top edge when the track is shorter than the handle.
        const float top = t.T + (1.f - v) * std::max(0.f, t.H() - handleSize_);
        return Rect(t.L, top, t.R, top + handleSize_);
    }
    // Horizontally, value 0 puts the handle at the left end.
    const float left = t.L + v * std::max(0.f, t.W() - handleSize_);
    return Rect(left, t.T, left + handleSize_, t.B);
}

void VectorSliderControl::Draw(QPainter& p) {
    const Areas a = Layout(GetRect(), true);
    if (style_.Get(kBackground).a > 0) p.fillRect(ToQRectF(GetRect()), ToQColor(style_.Get(kBackground)));
    DrawLabelAndValue(p, *this, a);
    const Rect t = a.widget;
    // The track is a 2-wide line through the middle of the widget in the shadow colour, and the
    // handle box is drawn over it.
    p.setPen(QPen(ToQColor(style_.Get(kShadow)), 2));
    if (vertical_) {
        p.drawLine(QPointF(t.MW(), t.T), QPointF(t.MW(), t.B));
    } else {
        p.drawLine(QPointF(t.L, t.MH()), QPointF(t.R, t.MH()));
    }
    const Colour face = IsDragging() ? style_.Get(kPressed) : style_.Get(kForeground);
    DrawVectorBox(p, style_, HandleRect(), face, false);
}

// ---- VectorButtonControl ------------------------------------------------------------------

VectorButtonControl::VectorButtonControl(const Rect& bounds, const std::string& label,
                                         const VectorStyle& style, ControlAction onActionDone)
    : Control(bounds), VectorControlBase(label, style) {
    SetOnActionDone(std::move(onActionDone));
}

void VectorButtonControl::SetLabelStr(const std::string& label) {
    if (label == label_) return;
    label_ = label;
    MarkDirty(false);
}

void VectorButtonControl::OnMouseDown(float x, float y, const MouseModifiers&) {
    // The press point becomes the centre of the splash circle that grows while the animation runs.
    splashX_ = x;
    splashY_ = y;
    SetValue(1.0);
    MarkDirty(true);
    StartAnimation(kSplashMs);
}

void VectorButtonControl::OnEndAnimation() {
    // The value drops back to 0, so the face is drawn unpressed again before the base class
    // finishes the animation.
    SetValue(0.0);
    MarkDirty(false);
    Control::OnEndAnimation();
}

void VectorButtonControl::Draw(QPainter& p) {
    const Rect r = GetRect();
    const bool pressed = GetValue() > 0.5;
    DrawVectorBox(p, style_, r, pressed ? style_.Get(kPressed) : style_.Get(kForeground), pressed);
    if (IsAnimating() && style_.Get(kHighlight).a > 0) {
        // The radius grows linearly with progress up to the rect's longer side. For example,
        // halfway through a 120 by 40 button the radius is 60. The painter is saved and restored
        // so the clip does not reach the label drawn after it.
        const float radius = float(GetAnimationProgress()) * std::max(r.W(), r.H());
        QPainterPath clip;
        clip.addRect(ToQRectF(r));
        p.save();
        p.setClipPath(clip, Qt::IntersectClip);
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(style_.Get(kHighlight)));
        p.drawEllipse(QPointF(splashX_, splashY_), radius, radius);
        p.restore();
    } else if (GetMouseIsOver() && style_.Get(kHighlight).a > 0) {
        p.fillRect(ToQRectF(r), ToQColor(style_.Get(kHighlight)));
    }
    if (style_.showLabel)
        DrawStyledText(p, GetCanvas()->FontFor(style_.labelText), style_.labelText, label_, r);
}

// ---- VectorSlideSwitchControl -------------------------------------------------------------

VectorSlideSwitchControl::VectorSlideSwitchControl(const Rect& bounds, int paramIdx, const std::string& label,
                                                   const VectorStyle& style)
    : Control(bounds, paramIdx), VectorControlBase(label, style) {}

void VectorSlideSwitchControl::OnMouseDown(float, float, const MouseModifiers&) {
    // Anything under 0.5 counts as off, and a click stores exactly 1 or 0. For example, a value of
    // 0.3 goes to 1.
    SetValue(GetValue() < 0.5 ? 1.0 : 0.0);
    MarkDirty(true);
}

void VectorSlideSwitchControl::Draw(QPainter& p) {
    const Areas a = Layout(GetRect(), false);
    DrawLabelAndValue(p, *this, a);
    // The track is at most 2.2 times as wide as the widget is high, and 80% of that height. For
    // example, a 200 by 50 widget gives a centred 110 by 40 track.
    const Rect track =
        a.widget.CentredInside(std::min(a.widget.W(), a.widget.H() * 2.2f), a.widget.H() * 0.8f);
    VectorStyle trackStyle = style_;
    trackStyle.roundness = 1.f;
    trackStyle.drawShadows = false;
    DrawVectorBox(p, trackStyle, track, style_.Get(kShadow), false);
    // The handle fills one half of the track: the right half and the Extra1 colour when on, the
    // left half and the foreground colour when off.
    const float w = track.W() / 2.f;
    const float left = GetValue() > 0.5 ? track.L + w : track.L;
    VectorStyle handleStyle = style_;
    handleStyle.roundness = 1.f;
    DrawVectorBox(p, handleStyle, Rect(left, track.T, left + w, track.B).Padded(-2.f),
                  GetValue() > 0.5 ? style_.Get(kExtra1) : style_.Get(kForeground), false);
}

// ---- VectorNumberBoxControl -----------------------------------------------------------------

VectorNumberBoxControl::VectorNumberBoxControl(const Rect& bounds, int paramIdx, ControlAction onAction,
                                               const std::string& label, const VectorStyle& style,
                                               double initial, double min, double max, const char* format)
    : Control(bounds, paramIdx, std::move(onAction)), VectorControlBase(label, style),
      min_(std::min(min, max)), max_(std::max(min, max)), real_(std::clamp(initial, min_, max_)),
      format_(format) {
    // real_ is initialised from the already swapped and set min_ and max_, which relies on their
    // declaration order. A zero-width range stores 0 instead of dividing by zero. With the
    // defaults, 50 in 1..100 gives 49/99, about 0.495.
    SetValue(max_ > min_ ? (real_ - min_) / (max_ - min_) : 0.0);
}

std::string VectorNumberBoxControl::DisplayText() const {
    // format_ must take exactly one double. The buffer cuts the text at 63 characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, format_.c_str(), real_);
    return buf;
}

void VectorNumberBoxControl::SetRealValue(double real) {
    // A value that is unchanged after clamping returns before SetValue and MarkDirty. For example,
    // dragging further past the maximum does nothing.
    real = std::clamp(real, min_, max_);
    if (real == real_) return;
    real_ = real;
    SetValue(max_ > min_ ? (real_ - min_) / (max_ - min_) : 0.0);
    MarkDirty(true);
}

void VectorNumberBoxControl::SetValueFromDelegate(double normalised, int valIdx) {
    Control::SetValueFromDelegate(normalised, valIdx);
    // real_ is derived from the value the base class actually stored, not from the argument.
    real_ = min_ + GetValue() * (max_ - min_);
}

void VectorNumberBoxControl::OnMouseDown(float, float, const MouseModifiers&) {
    if (style_.hideCursor && GetCanvas()) GetCanvas()->HideMouseCursor(true);
}

void VectorNumberBoxControl::OnMouseUp(float, float, const MouseModifiers&) {
    // The cursor is shown again on every release, whether or not the press hid it.
    if (GetCanvas()) GetCanvas()->HideMouseCursor(false);
}

void VectorNumberBoxControl::OnMouseDrag(float, float, float, float dY, const MouseModifiers& mod) {
    // Dragging up (negative dY) raises the number. For example, 12 units up from 50 gives 62, or
    // 51.2 with the fine modifier.
    SetRealValue(real_ - dY * (mod.Fine() ? 0.1 : 1.0));
}

void VectorNumberBoxControl::OnMouseWheel(float, float, const MouseModifiers& mod, float d) {
    if (d != 0.f) SetRealValue(real_ + d * (mod.Fine() ? 0.1 : 1.0));
}

void VectorNumberBoxControl::OnMouseDblClick(float x, float y, const MouseModifiers&) {
    // Only a double-click on the number opens the editor. The editor is seeded with the current
    // display text, and the typed text comes back through OnTextEntryCompletion.
    if (NumberRect().Contains(x, y) && GetCanvas()) {
        GetCanvas()->BeginTextEdit(*this, style_.valueText, NumberRect(), DisplayText());
    }
}

void VectorNumberBoxControl::OnTextEntryCompletion(const std::string& text, int) {
    // strtod reads the longest number at the start of the text. If nothing was read, end stays at
    // the start and the value is kept. Trailing text is ignored, so "42 dB" sets 42, still clamped
    // by SetRealValue.
    char* end = nullptr;
    const double typed = std::strtod(text.c_str(), &end);
    if (end != text.c_str()) SetRealValue(typed);
}

void VectorNumberBoxControl::Draw(QPainter& p) {
    const Areas a = Layout(GetRect(), false);
    DrawLabelAndValue(p, *this, a);
    DrawVectorBox(p, style_, a.widget, style_.Get(kForeground), false);
    TextStyle text = style_.valueText;
    text.valign = VAlign::Middle;
    DrawStyledText(p, GetCanvas()->FontFor(text), text, DisplayText(), a.widget);
}

} // namespace tolvane
