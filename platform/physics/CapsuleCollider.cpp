/*
 * Projects a capsule onto the floor as circles and a box, and gives its height range. Outline uses
 * the absolute scale for sizes and the signed one for the centre; the setters store a value and
 * call ShapeChanged so that the physics can notice it.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace Engine {

CapsuleCollider::CapsuleCollider(GameObject& owner, const CapsuleColliderDesc& desc)
    : Collider(owner, desc.isTrigger, desc.center),
      radius_(desc.radius),
      height_(desc.height),
      direction_(desc.direction) {}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleAxis direction) {
    direction_ = direction;
    ShapeChanged();
}

ColliderOutline CapsuleCollider::Outline(const Vector3& scale) const {
    const Vector3 s = glm::abs(scale);
    const Vector3& at = center();
    const Vector2 c{at.x * scale.x, at.z * scale.z};
    const float cy = at.y * scale.y;
    ColliderOutline out;
    if (direction_ == CapsuleAxis::Y) {
        const float r = std::abs(radius_) * std::max(s.x, s.z);
        // A height shorter than the two caps leaves a sphere, so the half height never drops below
        // r.
        const float half = std::max(std::abs(height_) * s.y * 0.5f, r);
        out.Add({.kind = FloorShape::Kind::Circle, .center = c, .radius = r});
        out.bottom = cy - half;
        out.top = cy + half;
        return out;
    }
    const bool alongX = direction_ == CapsuleAxis::X;
    const float axisScale = alongX ? s.x : s.z;
    const float r = std::abs(radius_) * std::max(alongX ? s.z : s.x, s.y);
    // Radius 0.5 and height 2 at scale 1 give 1 - 0.5 = 0.5: the box reaches 0.5 from the centre
    // and the end circles carry the shape to 1.
    const float halfSegment = std::abs(height_) * axisScale * 0.5f - r;  // centre to cap centre
    out.bottom = cy - r;
    out.top = cy + r;
    // No straight part is left between the caps, so one circle covers it.
    if (halfSegment <= 0.0f) {
        out.Add({.kind = FloorShape::Kind::Circle, .center = c, .radius = r});
        return out;
    }
    const Vector2 axis = alongX ? Vector2(1.0f, 0.0f) : Vector2(0.0f, 1.0f);
    const Vector2 half = alongX ? Vector2(halfSegment, r) : Vector2(r, halfSegment);
    out.Add({.kind = FloorShape::Kind::Box, .center = c, .halfExtents = half});
    out.Add({.kind = FloorShape::Kind::Circle, .center = c - axis * halfSegment, .radius = r});
    out.Add({.kind = FloorShape::Kind::Circle, .center = c + axis * halfSegment, .radius = r});
    return out;
}

}  // namespace Engine
