/*
 * Connects a collider component to the physics: Awake registers it, OnDestroy removes it, and
 * changes in between mark its record dirty for the next sync.
 */
#include "platform/physics/Collider.h"

#include "platform/core/World.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {

Collider::Collider(GameObject& owner, bool isTrigger, const Vector3& center)
    : Component(owner), isTrigger_(isTrigger), center_(center) {}

void Collider::ShapeChanged() {
    // Setting the same value again counts as a change too.
    ++shapeVersion_;
    Touch();
}

void Collider::Touch() {
    // Without a record there is nothing to mark, so setters work before registration as well.
    if (proxy_) proxy_->MarkDirty();
}

void Collider::SetTrigger(bool isTrigger) {
    isTrigger_ = isTrigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

void Collider::Awake() { world().Local<PhysicsWorld>().AddCollider(*this); }

void Collider::OnEnable() { Touch(); }
void Collider::OnDisable() { Touch(); }

void Collider::OnDestroy() {
    if (auto* physics = world().FindLocal<PhysicsWorld>()) physics->RemoveCollider(*this);
}

}  // namespace Engine
