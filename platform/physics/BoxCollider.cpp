/*
 * Turns a box's size, centre and world scale into a floor rectangle plus a bottom and top height.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace Engine {

BoxCollider::BoxCollider(GameObject& owner, const BoxColliderDesc& desc)
    : Collider(owner, desc.isTrigger, desc.center), size_(desc.size) {}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    ShapeChanged();
}

ColliderOutline BoxCollider::Outline(const Vector3& s) const {
    const Vector3& at = center();
    ColliderOutline out;
    // abs keeps the extents positive under a negative scale, while the centre keeps the sign and
    // is mirrored.
    out.Add({.kind = FloorShape::Kind::Box,
             .center = {at.x * s.x, at.z * s.z},
             .halfExtents = {std::abs(size_.x * s.x) * 0.5f, std::abs(size_.z * s.z) * 0.5f}});
    const float halfHeight = std::abs(size_.y * s.y) * 0.5f;
    // Centre 1, size 2 and scale 3 give 3 - 3 = 0.
    out.bottom = at.y * s.y - halfHeight;
    out.top = at.y * s.y + halfHeight;
    return out;
}

}  // namespace Engine
