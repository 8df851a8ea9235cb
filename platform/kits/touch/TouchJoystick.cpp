/*
 * Turns one pointer's position into the levels of two axes. A press claims the pointer, presses
 * and drags go through Track, which measures and limits the offset, and Apply stores the value,
 * feeds the axes and places the handle. Release and disabling send zero the same way.
 */
#include "platform/kits/touch/TouchJoystick.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

TouchJoystick::TouchJoystick(GameObject& owner) : Component(owner) { RectTransform::Of(owner); }

std::string TouchJoystick::Source() const { return "joystick:" + std::to_string(slot()); }

float TouchJoystick::Reach() const {
    if (radius > 0.0f) return radius;
    const UiRect r = RectTransform::Of(gameObject()).rect();
    return 0.5f * std::min(r.width, r.height);
}

void TouchJoystick::SetHandle(RectTransform* handle) { handle_ = Ref<RectTransform>(handle); }

void TouchJoystick::OnPointerDown(const PointerEvent& e) {
    // A second finger is ignored until the first lets go.
    if (!isActiveAndEnabled() || pointer_) return;
    pointer_ = e.pointerId;
    Track(e.position);
}

void TouchJoystick::OnPointerDrag(const PointerEvent& e) {
    if (pointer_ == e.pointerId) Track(e.position);
}

void TouchJoystick::OnPointerUp(const PointerEvent& e, bool) {
    if (pointer_ != e.pointerId) return;
    pointer_.reset();
    Apply(Vector2(0.0f));
}

void TouchJoystick::Track(Vector2 screenPoint) {
    const RectTransform& rt = RectTransform::Of(gameObject());
    const float reach = Reach();
    // An empty rectangle with no radius set would divide by zero, so the last value stays.
    if (reach <= 0.0f) return;
    Vector2 v = (rt.ScreenToLocal(screenPoint) - rt.rect().center()) / reach;
    const float length = glm::length(v);
    // With a reach of 4, an offset of (3, 4) gives (0.75, 1), length 1.25, which is cut to (0.6,
    // 0.8); the handle then sits at (2.4, 3.2).
    if (length > 1.0f) v /= length;
    if (length < deadZone) v = Vector2(0.0f);
    Apply(v);
}

void TouchJoystick::Apply(Vector2 v) {
    value_ = v;
    VirtualInput& input = world().Local<VirtualInput>();
    input.SetAxisLevel(Source(), horizontalAxis, v.x);
    input.SetAxisLevel(Source(), verticalAxis, v.y);
    if (RectTransform* handle = handle_.Get()) handle->SetAnchoredPosition(v * Reach());
}

void TouchJoystick::SetAxesEnabled(bool enabled) {
    VirtualInput& input = world().Local<VirtualInput>();
    input.SetAxisEnabled(horizontalAxis, enabled);
    input.SetAxisEnabled(verticalAxis, enabled);
}

void TouchJoystick::OnEnable() { SetAxesEnabled(true); }

void TouchJoystick::OnDisable() {
    pointer_.reset();
    // Zero goes out before the axes are switched off, so this stick leaves no old level to
    // reappear when they are switched on.
    Apply(Vector2(0.0f));
    SetAxesEnabled(false);
}

// A stick that goes with its scene leaves its axes to whatever feeds them next.
void TouchJoystick::OnDestroy() { SetAxesEnabled(true); }

}  // namespace Engine
