// Makes an object a moving body: its colliders (and those of its children without a Rigidbody of
// their own) move together. Dynamic bodies are pushed by contacts and move the object after each step;
// kinematic bodies go where code puts the object's transform and push dynamic ones aside. A body whose
// x and z are both frozen stands like a kinematic one. Setting the transform always teleports the body.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace Engine {

struct BodyProxy;

struct RigidbodyDesc {
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float mass = 1.0f;
};

class Rigidbody final : public Component {
public:
    explicit Rigidbody(GameObject& owner, const RigidbodyDesc& desc = {});

    bool isKinematic;
    RigidbodyConstraints constraints;
    float mass;

    // Velocity on the floor plane after the last step; y is always 0 (height belongs to the mover).
    Vector3 velocity() const { return velocity_; }
    // Applied at the next step; ignored by kinematic and fully frozen bodies.
    void SetVelocity(const Vector3& velocity);

    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsScene;
    BodyProxy* proxy_ = nullptr;  // the physics' record of this body, while registered
    Vector3 velocity_{0.0f};
    bool velocitySet_ = false;  // SetVelocity was called since the last step
};

}  // namespace Engine
