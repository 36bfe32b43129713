/*
 * Every mouse handler funnels into Select. Select records the event's kind, modifier, wheel
 * direction and Alt before setting the value, so the parameter's change handler can read both the
 * event and the position.
 */
#include "ui/InvisibleSelectControl.h"

namespace tolvane {

InvisibleSelectControl::InvisibleSelectControl(const Rect& bounds, int paramIdx)
    : Control(bounds, paramIdx) {}

void InvisibleSelectControl::Select(float y, int kind, const MouseModifiers& mod, bool wheelUp) {
    event_.kind = kind;
    event_.modifier = mod.S ? SelectEvent::Shift : mod.C ? SelectEvent::Ctrl : SelectEvent::None;
    event_.wheelUp = wheelUp;
    event_.alt = mod.A;
    const Rect r = GetRect();
    // The value is the fraction down the rect: with top 100 and height 500, y 350 gives 0.5. A
    // zero-height rect gives 0 rather than a division by zero.
    SetValue(r.H() > 0.f ? (y - r.T) / r.H() : 0.0);
    MarkDirty(true);
}

void InvisibleSelectControl::OnMouseDown(float, float y, const MouseModifiers& mod) {
    Select(y, SelectEvent::Press, mod);
}

void InvisibleSelectControl::OnMouseUp(float, float y, const MouseModifiers& mod) {
    Select(y, SelectEvent::Release, mod);
}

void InvisibleSelectControl::OnMouseDrag(float, float y, float, float, const MouseModifiers& mod) {
    Select(y, SelectEvent::Drag, mod);
}

void InvisibleSelectControl::OnMouseDblClick(float, float y, const MouseModifiers& mod) {
    Select(y, SelectEvent::DoubleClick, mod);
}

void InvisibleSelectControl::OnMouseWheel(float, float y, const MouseModifiers& mod, float d) {
    if (d != 0.f) Select(y, SelectEvent::Wheel, mod, d > 0.f);
}

} // namespace tolvane
