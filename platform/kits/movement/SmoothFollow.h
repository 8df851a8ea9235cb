// Keeps its object on a target's position (plus an offset), easing after it; a spectator camera rig
// switches targets with SetTarget. A target that is gone leaves the object where it is.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {

struct SmoothFollowDesc {
    float followSpeed = 20.0f;  // how fast it catches up, 1/s; 0 sticks to the target
    Vector3 offset{0.0f};       // in world axes
};

class SmoothFollow final : public Component {
public:
    explicit SmoothFollow(GameObject& owner, const SmoothFollowDesc& desc = {});

    float followSpeed;
    Vector3 offset;

    GameObject* target() const { return target_.Get(); }
    void SetTarget(GameObject* target) { target_ = target; }

    void LateUpdate() override;

private:
    Ref<GameObject> target_;
};

}  // namespace Engine
