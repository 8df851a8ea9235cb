// Turns its object (a character's model) about the up axis toward the heading of a camera object, at
// `turnSpeed` degrees per second (0 turns at once). The model stays upright.
#pragma once

#include <cstdint>
#include <optional>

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

private:
    // What the last turn read, when it left the object as it was: the same again would too.
    struct Settled {
        std::uint64_t own = 0;     // the object's transform version
        const GameObject* cameraObject = nullptr;  // the camera followed, since versions are per object
        std::uint64_t camera = 0;  // the camera object's
        float deltaTime = 0.0f;
        float turnSpeed = 0.0f;
        bool operator==(const Settled&) const = default;
    };
    std::optional<Settled> settled_;
};

}  // namespace Engine
