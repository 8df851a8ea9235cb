/*
 * Splits a velocity in two: the floor-plane part goes to the Rigidbody before each physics step,
 * the vertical part is integrated here against a flat ground height. SetVelocity only stores the
 * values; the next step applies them. Steps arrive only while the component is enabled, so
 * isGrounded trusts the stored contact then and compares heights otherwise.
 */
#include "platform/kits/movement/Mover.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {

namespace {
constexpr float kGroundTolerance = 0.01f;  // a switched-off mover this close above the ground stands on it
}

void Mover::SetVelocity(const Vector3& velocity) {
    planar_ = {velocity.x, 0.0f, velocity.z};
    verticalSpeed_ = velocity.y;
}

Vector3 Mover::velocity() const {
    const Rigidbody* rb = body_.Get(gameObject());
    // Read back from the body rather than from planar_, so a character stopped by a wall reports
    // that it stands still.
    const Vector3 planar = rb ? rb->velocity() : Vector3(0.0f);
    return {planar.x, verticalSpeed_, planar.z};
}

bool Mover::isGrounded() const {
    if (isActiveAndEnabled()) return grounded_;
    return transform().position().y <= GroundHeight() + kGroundTolerance;
}

void Mover::OnEnable() { world().Local<PhysicsWorld>().AddStepListener(*this); }

void Mover::OnDisable() {
    if (auto* physics = world().FindLocal<PhysicsWorld>()) physics->RemoveStepListener(*this);
}

float Mover::GroundHeight() const {
    const auto* physics = world().FindLocal<PhysicsWorld>();
    return physics ? physics->settings().groundHeight : 0.0f;
}

void Mover::OnBeforePhysicsStep(float dt) {
    Rigidbody* rb = body_.Get(gameObject());
    if (rb) rb->SetVelocity(planar_);
    const float ground = GroundHeight();
    Vector3 p = transform().position();
    // With the height frozen, gravity must not build up a fall speed that would be released once
    // the constraint is lifted.
    if (rb && HasConstraints(rb->constraints, RigidbodyConstraints::FreezePositionY)) {
        verticalSpeed_ = 0.0f;
        grounded_ = p.y <= ground + kGroundTolerance;
        return;
    }
    const float g = world().Local<PhysicsWorld>().settings().gravity * gravityScale;
    // Exact for constant gravity: speed 5, gravity 10 and dt 0.02 rise by 0.1 - 0.002 = 0.098, and
    // the speed drops to 4.8.
    float y = p.y + verticalSpeed_ * dt - 0.5f * g * dt * dt;
    verticalSpeed_ -= g * dt;
    grounded_ = y <= ground;
    if (grounded_) {
        y = ground;
        // Only a fall is stopped; an upward speed is kept even when the step ends at the ground.
        if (verticalSpeed_ < 0.0f) verticalSpeed_ = 0.0f;
    }
    if (y != p.y) {
        p.y = y;
        transform().SetPosition(p);
    }
}

}  // namespace Engine
