#include "platform/render/Frustum.h"

#include <cmath>

namespace Engine {

Frustum::Frustum(const Vector3& position, const Quaternion& rotation, float fieldOfView, float aspect,
                 float nearPlane, float farPlane) {
    const float tanY = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float tanX = tanY * aspect;
    const Vector3 forward = rotation * Vector3(0, 0, 1);
    auto throughEye = [&](const Vector3& viewNormal) {
        const Vector3 n = glm::normalize(rotation * viewNormal);
        return Plane{n, -glm::dot(n, position)};
    };
    // Side planes pass through the eye: in view space -x + z tanX >= 0 is the right side, and so on.
    planes_[0] = throughEye({-1.0f, 0.0f, tanX});
    planes_[1] = throughEye({1.0f, 0.0f, tanX});
    planes_[2] = throughEye({0.0f, -1.0f, tanY});
    planes_[3] = throughEye({0.0f, 1.0f, tanY});
    planes_[4] = Plane{forward, -glm::dot(forward, position) - nearPlane};
    planes_[5] = Plane{-forward, glm::dot(forward, position) + farPlane};
}

bool Frustum::Contains(const Vector3& point) const {
    for (const Plane& p : planes_)
        if (glm::dot(p.normal, point) + p.offset < 0.0f) return false;
    return true;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Plane& p : planes_) {
        // The corner furthest along the plane's normal.
        const Vector3 reach = box.center + glm::sign(p.normal) * box.extents;
        if (glm::dot(p.normal, reach) + p.offset < 0.0f) return false;
    }
    return true;
}

}  // namespace Engine
