/*
 * Reduces 3D transforms to a floor position and one angle, with a cache that skips the work while
 * the transform's version stays the same.
 */
#include "platform/physics/FloorPose.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace Engine {

namespace {
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

const FloorPose& PoseCache::Of(const Transform& transform) {
    if (&transform == transform_ && transform.version() == version_) return pose_;
    transform_ = &transform;
    version_ = transform.version();
    const Vector3 p = transform.position();
    const Quaternion r = transform.rotation();
    if (p != position_ || r != rotation_) {
        position_ = p;
        rotation_ = r;
        // Yaw turns z towards x while Box2D's angle turns x towards its y, here z, hence the minus
        // sign.
        pose_ = {{Finite(p.x), Finite(p.z)}, Finite(-YawRadians(r))};
    }
    return pose_;
}

float YawRadians(const Quaternion& rotation) {
    const Vector3 f = rotation * Vector3(0.0f, 0.0f, 1.0f);
    if (f.x * f.x + f.z * f.z > 1e-8f) return std::atan2(f.x, f.z);
    // The forward vector has no usable floor direction here, so the yaw comes from the right
    // vector.
    const Vector3 r = rotation * Vector3(1.0f, 0.0f, 0.0f);  // looking straight up or down
    return std::atan2(-r.z, r.x);
}

Vector3 WorldScale(const Transform& transform) {
    Vector3 s = transform.localScale();
    for (const Transform* t = transform.parent(); t; t = t->parent()) s *= t->localScale();
    return s;
}

FloorPose RelativePose(const FloorPose& parent, const FloorPose& child) {
    // The angle is not wrapped: from 170 to -170 degrees it would be -340, not 20.
    return {b2MulT(b2Rot(parent.angle), child.position - parent.position), child.angle - parent.angle};
}

}  // namespace Engine
