// The volume a perspective camera sees: six planes facing inwards. A box is outside when it lies
// wholly behind one plane; the test is conservative (a box near a corner may count as inside).
#pragma once

#include <array>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace Engine {

class Frustum {
public:
    // From the camera's place and the vertical field of view in degrees; aspect is width / height.
    Frustum(const Vector3& position, const Quaternion& rotation, float fieldOfView, float aspect,
            float nearPlane, float farPlane);

    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& box) const;

private:
    struct Plane {
        Vector3 normal;  // points into the volume
        float offset;    // dot(normal, p) + offset >= 0 inside
    };
    std::array<Plane, 6> planes_;
};

}  // namespace Engine
