// Turns its object (a character's model) about the up axis toward the heading of a camera object, at
// `turnSpeed` degrees per second (0 turns at once). The model stays upright.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {

class TurnTowardCamera final : public Component {
public:
    explicit TurnTowardCamera(GameObject& owner, float turnSpeed = 0.0f)
        : Component(owner), turnSpeed(turnSpeed) {}

    float turnSpeed;
    Ref<GameObject> cameraObject;

    void LateUpdate() override;
};

}  // namespace Engine
