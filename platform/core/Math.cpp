/*
 * Converts Euler degrees to quaternions and back.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace Engine {

Quaternion EulerDegrees(const Vector3& degrees) {
    const Vector3 r = glm::radians(degrees);
    const Quaternion yaw = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion pitch = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion roll = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return yaw * pitch * roll;
}

static float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative such as -0.000001 rounds to exactly 360 after the addition, which would
    // break the [0, 360) range.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vector3 ToEulerDegrees(const Quaternion& q) {
    // Inverse of yaw * pitch * roll (YXZ order).
    const glm::mat3 m = glm::mat3_cast(q);
    // Rounding can push the entry slightly past 1, where asin gives NaN.
    const float sinPitch = glm::clamp(-m[2][1], -1.0f, 1.0f);
    const float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, yaw and roll turn about the same axis, so yaw takes the whole
        // turn and roll is 0.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

}  // namespace Engine
