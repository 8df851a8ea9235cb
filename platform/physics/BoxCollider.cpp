#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace Engine {

BoxCollider::BoxCollider(GameObject& owner, const BoxColliderDesc& desc)
    : Collider(owner, desc.isTrigger, desc.center), size(desc.size) {}

ColliderOutline BoxCollider::Outline(const Vector3& s) const {
    ColliderOutline out;
    out.Add({.kind = FloorShape::Kind::Box,
             .center = {center.x * s.x, center.z * s.z},
             .halfExtents = {std::abs(size.x * s.x) * 0.5f, std::abs(size.z * s.z) * 0.5f}});
    const float halfHeight = std::abs(size.y * s.y) * 0.5f;
    out.bottom = center.y * s.y - halfHeight;
    out.top = center.y * s.y + halfHeight;
    return out;
}

}  // namespace Engine
