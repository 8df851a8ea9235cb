// What a widget implements to take presses, drags and wheel turns from the event system. The event
// system gives a press to the nearest handler above the topmost graphic under the pointer; the
// handler keeps the pointer until it is released.
#pragma once

#include "platform/core/Math.h"

namespace Engine {

struct PointerEvent {
    int pointerId = 0;       // a touch's finger, or kMousePointerId
    Vector2 position{0.0f};  // screen point
    Vector2 delta{0.0f};     // movement since the last event of this pointer
    Vector2 pressPosition{0.0f};
};

inline constexpr int kMousePointerId = -1;

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // False: the press passes to a handler further up (a disabled handler still blocks it).
    virtual bool AcceptsPointer() const { return true; }
    // A handler that does not take drags gives the pointer to the nearest one above that does
    // (a scroll list) once the pointer has moved past the drag threshold.
    virtual bool TakesDrags() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    // `over`: the pointer was released over this handler (a click), not elsewhere or cancelled.
    virtual void OnPointerUp(const PointerEvent&, bool /*over*/) {}
    // Wheel or trackpad; y > 0 turns away from the user. False: passes further up.
    virtual bool OnScroll(Vector2 /*delta*/) { return false; }
};

}  // namespace Engine
