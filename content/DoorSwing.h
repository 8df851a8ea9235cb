// Turns a door's leaf after its animator: toward the open angle while the animator is in the state
// "Open", back to 0 otherwise, at a steady speed. The door's behaviour only sets the animator's bool
// "IsOpen"; this is the animation that shows it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SiblingRef.h"

namespace Engine {
class Animator;
class World;
}

class DoorSwing final : public Engine::Component {
public:
    DoorSwing(Engine::GameObject& owner, Engine::GameObject& pivot, float openYaw);

    float degreesPerSecond = 180.0f;

    float openYaw() const { return openYaw_; }
    // The pivot's current turn, degrees.
    float yaw() const { return yaw_; }

    void LateUpdate() override;

    // The controller every door plays, registered once per world at "Animations/Door".
    static std::shared_ptr<const Engine::AnimatorController> Controller(Engine::World& world);

private:
    Engine::Ref<Engine::GameObject> pivot_;
    Engine::SiblingRef<Engine::Animator> animator_;
    float openYaw_;
    float yaw_ = 0.0f;
    bool turned_ = false;  // the leaf was turned at least once
    Engine::Quaternion written_ = Engine::kIdentityRotation;  // its local rotation as last turned
    std::uint64_t seenVersion_ = 0;  // the pivot's transform version at the last look
};
