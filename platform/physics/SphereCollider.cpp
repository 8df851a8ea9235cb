#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace Engine {

SphereCollider::SphereCollider(GameObject& owner, const SphereColliderDesc& desc)
    : Collider(owner, desc.isTrigger, desc.center), radius(desc.radius) {}

ColliderOutline SphereCollider::Outline(const Vector3& s) const {
    const float r = std::abs(radius) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    ColliderOutline out;
    out.Add({.kind = FloorShape::Kind::Circle, .center = {center.x * s.x, center.z * s.z}, .radius = r});
    out.bottom = center.y * s.y - r;
    out.top = center.y * s.y + r;
    return out;
}

}  // namespace Engine
