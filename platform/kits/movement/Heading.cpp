/*
 * Reduces an orientation to a direction on the floor plane and that to a yaw, and wraps yaw
 * differences to the shorter turn.
 */
#include "platform/kits/movement/Heading.h"

#include <cmath>

namespace Engine {

Vector3 FlatForward(const Transform& transform) {
    Vector3 f = transform.forward();
    f.y = 0.0f;
    if (glm::dot(f, f) < 1e-8f) {  // looking straight up or down: the right vector still lies flat
        const Vector3 r = transform.right();
        // A quarter turn from right gives forward: right (1, 0, 0) yields (0, 0, 1).
        f = {-r.z, 0.0f, r.x};
    }
    const float length = glm::length(f);
    return length > 0.0f ? f / length : Vector3(0.0f, 0.0f, 1.0f);
}

float HeadingDegrees(const Transform& transform) {
    const Vector3 f = FlatForward(transform);
    return glm::degrees(std::atan2(f.x, f.z));
}

float DeltaDegrees(float a, float b) {
    // fmod leaves a value within one turn, so a single correction is enough: 10 - 350 = -340
    // becomes 20.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace Engine
