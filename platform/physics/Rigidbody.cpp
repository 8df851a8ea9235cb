/*
 * Adds the body to its world's physics on Awake, takes it out on OnDestroy, and holds velocities
 * set by code.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {

Rigidbody::Rigidbody(GameObject& owner, const RigidbodyDesc& desc)
    : Component(owner), isKinematic(desc.isKinematic), constraints(desc.constraints), mass(desc.mass) {}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    // The upward part is dropped, so (3, 5, 2) is kept as (3, 0, 2).
    velocity_ = {velocity.x, 0.0f, velocity.z};
    velocitySet_ = true;
}

void Rigidbody::Awake() { world().Local<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDestroy() {
    if (auto* physics = world().FindLocal<PhysicsWorld>()) physics->RemoveBody(*this);
}

}  // namespace Engine
