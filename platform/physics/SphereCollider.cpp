/*
 * Turns the scaled centre and radius into a floor circle with a bottom and top height, and tells
 * the Collider base when the radius changes.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace Engine {

SphereCollider::SphereCollider(GameObject& owner, const SphereColliderDesc& desc)
    : Collider(owner, desc.isTrigger, desc.center), radius_(desc.radius) {}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

ColliderOutline SphereCollider::Outline(const Vector3& s) const {
    const Vector3& at = center();
    // Absolute values keep mirrored scales positive: radius 0.5 at scale (1, -3, 2) gives 1.5.
    const float r = std::abs(radius_) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    ColliderOutline out;
    out.Add({.kind = FloorShape::Kind::Circle, .center = {at.x * s.x, at.z * s.z}, .radius = r});
    out.bottom = at.y * s.y - r;
    out.top = at.y * s.y + r;
    return out;
}

}  // namespace Engine
