// Distances and turns on the floor plane (x-z) that the bots' minds and pilot share.
#pragma once

#include <cmath>

#include <glm/trigonometric.hpp>

#include "platform/core/Math.h"

namespace FloorGeometry {

// Metres between two points on the floor, heights left out.
inline float Flat(const Engine::Vector3& a, const Engine::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The point turned about `at` by `degrees` (positive: the way a growing yaw turns).
inline Engine::Vector3 Turned(const Engine::Vector3& at, const Engine::Vector3& point, float degrees) {
    const float r = glm::radians(degrees);
    const float x = point.x - at.x, z = point.z - at.z;
    return {at.x + x * std::cos(r) + z * std::sin(r), point.y, at.z - x * std::sin(r) + z * std::cos(r)};
}

// The yaw, in degrees, that looks from one point toward the other (0 looks along +z).
inline float YawToward(const Engine::Vector3& from, const Engine::Vector3& to) {
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

}  // namespace FloorGeometry
