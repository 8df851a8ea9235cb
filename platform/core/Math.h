// Vector, rotation and colour types of the engine layer (glm underneath). The floor plane is x-z,
// y is up and +z is forward; angles given in degrees are Euler angles applied z, x, y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;

// Linear RGBA, each channel 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

inline const Quaternion kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees (yaw about y, pitch about x, roll about z).
Quaternion EulerDegrees(const Vector3& degrees);
// Euler angles in degrees, each in [0, 360).
Vector3 ToEulerDegrees(const Quaternion& rotation);

}  // namespace Engine
