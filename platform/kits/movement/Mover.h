// The body of a walking character: moves its Rigidbody at the velocity it is given (walls stop it,
// Box2D resolves that) and owns its height: gravity pulls it down to the world's ground height, where
// it has ground contact. Needs a Rigidbody on its object for the floor-plane part. Switched off, it
// moves nothing and reports ground contact from the object's height (so a copy moved by the network
// still answers).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/SiblingRef.h"
#include "platform/physics/PhysicsStepListener.h"

namespace Engine {

class Rigidbody;

class Mover final : public Component, public PhysicsStepListener {
public:
    using Component::Component;

    float gravityScale = 1.0f;  // times the world's gravity

    // x and z: the velocity on the floor plane for the coming steps; y: the vertical speed now.
    void SetVelocity(const Vector3& velocity);
    // The floor-plane velocity after the last step and the vertical speed.
    Vector3 velocity() const;
    float verticalSpeed() const { return verticalSpeed_; }
    bool isGrounded() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnBeforePhysicsStep(float dt) override;
    int physicsStepOrder() const override { return 0; }

private:
    float GroundHeight() const;

    SiblingRef<Rigidbody> body_;
    Vector3 planar_{0.0f};
    float verticalSpeed_ = 0.0f;
    bool grounded_ = false;
};

}  // namespace Engine
