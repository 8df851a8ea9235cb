/*
 * Adds each drag to the two look axes as motion: 10 points at a sensitivity of 2 add 20, and
 * several drags within a frame add up.
 */
#include "platform/kits/touch/TouchLookPad.h"

#include "platform/core/World.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

TouchLookPad::TouchLookPad(GameObject& owner) : Component(owner) { RectTransform::Of(owner); }

void TouchLookPad::OnPointerDrag(const PointerEvent& e) {
    if (!isActiveAndEnabled()) return;
    VirtualInput& input = world().Local<VirtualInput>();
    input.AddAxisMotion(horizontalAxis, e.delta.x * sensitivity);
    input.AddAxisMotion(verticalAxis, e.delta.y * sensitivity);
}

}  // namespace Engine
