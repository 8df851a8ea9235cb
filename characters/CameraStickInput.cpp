/*
 * Turns two control axes into turning rates for the camera, with at most one of them non-zero at a
 * time.
 */
#include "characters/CameraStickInput.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/kits/touch/VirtualInput.h"

namespace Qor::Character {

float CameraStickInput::PerSecond(float value) const {
    const Engine::Time& time = world().time();
    if (time.timeScale <= 0.0f || time.deltaTime <= 0.0f) return 0.0f;
    // At time scale 1, an axis value of 4 in a frame of 0.02 s gives 200, which the multiplier of
    // 0.01 makes 2.
    return value / time.deltaTime * time.timeScale;
}

float CameraStickInput::HorizontalLook() {
    const auto& input = world().Local<Engine::VirtualInput>();
    const float h = input.GetAxis(HorizontalAxis);
    const float v = input.GetAxis(VerticalAxis);
    // This > and the >= in VerticalLook belong together: changing one alone would let a tie turn
    // both ways or neither.
    if (std::fabs(v) > std::fabs(h)) return 0.0f;
    const float x = PerSecond(h) * mouseInputMultiplier;
    return invertHorizontalInput ? -x : x;
}

float CameraStickInput::VerticalLook() {
    const auto& input = world().Local<Engine::VirtualInput>();
    const float h = input.GetAxis(HorizontalAxis);
    const float w = -input.GetAxis(VerticalAxis);
    if (std::fabs(h) >= std::fabs(w)) return 0.0f;
    const float y = PerSecond(w) * mouseInputMultiplier;
    return invertVerticalInput ? -y : y;
}

}  // namespace Qor::Character
