/*
 * Implements the behaviour shared by all controls. Each bound parameter has a value slot holding a
 * normalised value. Every change goes through Changed to Canvas::ControlChanged, which repaints
 * the area. MarkDirty with notify also sends each bound value to the delegate, moves the other
 * controls bound to the same parameter, and then runs onAction. A running animation advances only
 * when Animate is called with the current time.
 */
#include "toolkit/Control.h"

#include "core/ControlDelegate.h"
#include "core/Param.h"
#include "toolkit/Canvas.h"

#include <algorithm>
#include <cstdlib>

namespace tolvane {

Control::Control(const Rect& bounds, int paramIdx, ControlAction onAction)
    : Control(bounds, std::vector<int>{paramIdx}, std::move(onAction)) {}

Control::Control(const Rect& bounds, const std::vector<int>& paramIndices, ControlAction onAction)
    : bounds_(bounds), onAction_(std::move(onAction)) {
    for (int idx : paramIndices)
        vals_.push_back({idx, 0.0});
    // Guarantees at least one slot, so NVals() >= 1 and valIdx 0 is always valid. An empty index
    // list yields one unbound slot with value 0.
    if (vals_.empty()) vals_.push_back({});
}

void Control::Attach(Canvas* ui, ControlTag tag, ControlGroup group) {
    canvas_ = ui;
    tag_ = tag;
    group_ = std::move(group);
    // Start from the parameters' current values.
    for (int i = 0; i < NVals(); ++i) {
        // GetParam needs canvas_, so the assignment above must come first. Without a delegate, the
        // values stay at 0.
        if (const Param* p = GetParam(i)) vals_[i].value = p->GetNormalised();
    }
}

void Control::SetRect(const Rect& bounds) {
    // Invalidates the old area before the bounds move; MarkDirty then covers the new one. Without
    // this, a trace of the control would stay at its old place.
    if (canvas_) canvas_->Invalidate(DrawBounds());
    bounds_ = bounds;
    MarkDirty(false);
}

void Control::SetPosition(float x, float y) {
    // For example, bounds at L=10, T=20 moved to (50, 20) are offset by (40, 0).
    SetRect(bounds_.Offset(x - bounds_.L, y - bounds_.T));
}

void Control::OnMouseDblClick(float x, float y, const MouseModifiers& mod) {
    if (GetParam()) {
        SetValueToDefault();
    } else {
        OnMouseDown(x, y, mod);
    }
}

void Control::OnMouseOver(float, float, const MouseModifiers&) {
    if (!mouseIsOver_) {
        mouseIsOver_ = true;
        MarkDirty(false);
    }
}

void Control::OnMouseOut() {
    if (mouseIsOver_) {
        mouseIsOver_ = false;
        MarkDirty(false);
    }
}

void Control::OnTextEntryCompletion(const std::string& text, int valIdx) {
    const Param* p = GetParam(valIdx);
    if (!p) return;
    double typed = 0.0;
    if (valueFormat_.read) {
        // read receives the current plain value, so it can interpret relative input; an empty
        // result leaves the value unchanged.
        const std::optional<double> read = valueFormat_.read(text, p->ValueFromNormal(GetValue(valIdx)));
        if (!read) return; // not a value of this control: it stays
        typed = *read;
    } else {
        char* end = nullptr;
        // strtod takes the leading number: "3.5dB" reads as 3.5, and "abc" leaves end at the
        // start. The typed value is then snapped, clamped and normalised before being notified as
        // a user edit.
        typed = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) return; // not a number: the value stays
    }
    SetValue(p->NormalFromValue(p->SnapAndClamp(typed)), valIdx);
    MarkDirty(true);
}

int Control::GetParamIdx(int valIdx) const {
    // An out-of-range valIdx yields kNoParam, so GetParam and every caller relying on it treat the
    // slot as unbound.
    return valIdx >= 0 && valIdx < NVals() ? vals_[valIdx].paramIdx : kNoParam;
}

void Control::SetParamIdx(int paramIdx, int valIdx) {
    if (valIdx >= 0 && valIdx < NVals()) vals_[valIdx].paramIdx = paramIdx;
}

const Param* Control::GetParam(int valIdx) const {
    const int idx = GetParamIdx(valIdx);
    if (idx < 0 || !canvas_ || !canvas_->GetDelegate()) return nullptr;
    return canvas_->GetDelegate()->GetParam(idx);
}

double Control::GetValue(int valIdx) const {
    return valIdx >= 0 && valIdx < NVals() ? vals_[valIdx].value : 0.0;
}

void Control::SetValue(double normalised, int valIdx) {
    if (valIdx >= 0 && valIdx < NVals()) vals_[valIdx].value = std::clamp(normalised, 0.0, 1.0);
}

void Control::SetValueFromDelegate(double normalised, int valIdx) {
    // Compares against the clamped value, so a pushed 1.2 on a control already at 1.0 neither
    // redraws nor re-marks it.
    if (GetValue(valIdx) == std::clamp(normalised, 0.0, 1.0)) return;
    SetValue(normalised, valIdx);
    MarkDirty(false);
}

void Control::SetValueToDefault(int valIdx) {
    if (const Param* p = GetParam(valIdx)) {
        SetValue(p->NormalFromValue(p->Default()), valIdx);
        MarkDirty(true);
    }
}

double Control::Snap(double normalised, int valIdx) const {
    normalised = std::clamp(normalised, 0.0, 1.0);
    const Param* p = GetParam(valIdx);
    if (!p) return normalised;
    // Makes a round trip through the plain value: a stepped parameter lands on its nearest allowed
    // step. An unbound slot is only clamped.
    return p->NormalFromValue(p->SnapAndClamp(p->ValueFromNormal(normalised)));
}

void Control::SetHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    // Clears hover, so a control shown again does not appear hovered until the pointer really
    // enters it.
    if (hidden) mouseIsOver_ = false;
    Changed(false);
}

void Control::SetDisabled(bool disabled) {
    if (disabled_ == disabled) return;
    disabled_ = disabled;
    Changed(false);
}

void Control::Changed(bool looks) {
    dirty_ = true;
    if (canvas_) canvas_->ControlChanged(*this, looks);
}

// Every other control bound to the parameter takes the user's value as if the
// delegate had sent it: the pedal's knob and its section page's knob move
// together, and the parameter is edited once.
void Control::MovePeers(int paramIdx, double normalised) {
    // canvas_ is dereferenced without a check; MarkDirty calls this only after checking canvas_.
    // Peers take the value through SetValueFromDelegate, so they redraw without notifying, and the
    // parameter is reported once.
    canvas_->ForEachControl([&](Control& peer) {
        if (&peer == this) return;
        for (int k = 0; k < peer.NVals(); ++k)
            if (peer.GetParamIdx(k) == paramIdx && peer.GetValue(k) != normalised)
                peer.SetValueFromDelegate(normalised, k);
    });
}

void Control::MarkDirty(bool notify) {
    // Always reports a change of looks, so a layer control that calls this is drawn live from then
    // on.
    Changed(true);
    if (!notify) return;
    for (auto& v : vals_) {
        v.value = std::clamp(v.value, 0.0, 1.0);
        if (v.paramIdx >= 0 && canvas_ && canvas_->GetDelegate()) {
            canvas_->GetDelegate()->ParamChangeFromControl(v.paramIdx, v.value);
            MovePeers(v.paramIdx, v.value);
        }
    }
    // Runs once after all slots are handled, even when no parameter is bound.
    RunOnAction();
}

void Control::StartAnimation(double durationMs) {
    animating_ = true;
    // Without a canvas, the start is 0 and the canvas's frame loop never steps this control.
    animationStart_ = canvas_ ? canvas_->NowMs() : 0.0;
    animationDuration_ = durationMs;
    animationProgress_ = 0.0;
    if (canvas_) canvas_->AnimationStarted(this);
    MarkDirty(false);
}

void Control::Animate(double nowMs) {
    if (!animating_) return;
    const double elapsed = nowMs - animationStart_;
    // For example, a start at 1000 ms with a 200 ms duration gives 0.5 at 1100 ms. A duration of
    // zero or less finishes on the first step.
    animationProgress_ = animationDuration_ > 0.0 ? std::clamp(elapsed / animationDuration_, 0.0, 1.0) : 1.0;
    MarkDirty(false);
    if (animationProgress_ >= 1.0) {
        animating_ = false;
        // The state is reset before OnEndAnimation, so a handler that calls StartAnimation begins
        // a fresh run that is not undone on return.
        animationProgress_ = 0.0;
        OnEndAnimation();
    }
}

void Control::OnEndAnimation() {
    if (onActionDone_) onActionDone_(this);
}

} // namespace tolvane
