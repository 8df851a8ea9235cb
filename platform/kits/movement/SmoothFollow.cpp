/*
 * Moves the object each LateUpdate by a share of the remaining way to the target, so it slows down
 * as it closes in.
 */
#include "platform/kits/movement/SmoothFollow.h"

#include <cmath>

#include "platform/core/World.h"

namespace Engine {

SmoothFollow::SmoothFollow(GameObject& owner, const SmoothFollowDesc& desc)
    : Component(owner), followSpeed(desc.followSpeed), offset(desc.offset) {}

void SmoothFollow::LateUpdate() {
    const GameObject* t = target_.Get();
    if (!t) return;
    const Vector3 goal = t->transform().position() + offset;
    const float dt = world().time().deltaTime;
    // followSpeed 20 with dt 0.05 covers about 0.63 of the way, and two half-length frames cover
    // the same.
    const float k = followSpeed > 0.0f ? 1.0f - std::exp(-followSpeed * dt) : 1.0f;
    const Vector3 p = transform().position();
    transform().SetPosition(p + (goal - p) * k);
}

}  // namespace Engine
