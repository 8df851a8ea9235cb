// The on-screen movement stick. A press inside its rectangle takes hold of it; the pointer's offset
// from the centre, over the stick's radius, is the value of its two axes (inside the unit circle),
// and the handle follows. Switched off (disabled, or its object hidden) it lets go and its axes
// read 0 from every source, keys and gamepad included, until it is switched on again.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/kits/touch/InputCodes.h"
#include "platform/ui/PointerHandler.h"

namespace Engine {

class RectTransform;

class TouchJoystick final : public Component, public PointerHandler {
public:
    explicit TouchJoystick(GameObject& owner);

    std::string horizontalAxis = kAxisHorizontal;
    std::string verticalAxis = kAxisVertical;
    // Canvas units from the centre to full tilt; 0: half the rectangle's smaller side.
    float radius = 0.0f;
    // Tilts shorter than this (0..1) read as 0.
    float deadZone = 0.0f;

    // The knob that follows the pointer, placed by its anchored position.
    void SetHandle(RectTransform* handle);
    Vector2 value() const { return value_; }
    bool held() const { return pointer_.has_value(); }

    bool TakesDrags() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool over) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Track(Vector2 screenPoint);
    void Apply(Vector2 value);
    void SetAxesEnabled(bool enabled);
    std::string Source() const;
    // Canvas units from the centre to full tilt, radius or the rectangle's half side.
    float Reach() const;

    Ref<RectTransform> handle_;
    Vector2 value_{0.0f};
    std::optional<int> pointer_;
};

}  // namespace Engine
