/*
 * Builds shape descriptions with their local bounds, taking absolute values so that a negative
 * size still gives extents of 0 or more, as the frustum's corner test needs.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

namespace Engine {

Mesh Mesh::Box(const Vector3& size) {
    return {MeshShape::Box, "Cube", {Vector3(0.0f), glm::abs(size) * 0.5f}};
}

Mesh Mesh::Sphere(float radius) {
    const float r = std::abs(radius);
    return {MeshShape::Sphere, "Sphere", {Vector3(0.0f), Vector3(r)}};
}

Mesh Mesh::Capsule(float radius, float height) {
    const float r = std::abs(radius);
    // The two caps need at least a radius each: radius 0.5 with height 0.6 gives 0.5, not 0.3.
    const float halfHeight = std::max(std::abs(height) * 0.5f, r);
    return {MeshShape::Capsule, "Capsule", {Vector3(0.0f), Vector3(r, halfHeight, r)}};
}

Mesh Mesh::Plane(float width, float depth) {
    return {MeshShape::Plane,
            "Plane",
            {Vector3(0.0f), Vector3(std::abs(width) * 0.5f, 0.0f, std::abs(depth) * 0.5f)}};
}

Mesh Mesh::Custom(std::string name, const Bounds& bounds) {
    return {MeshShape::Custom, std::move(name), {bounds.center, glm::abs(bounds.extents)}};
}

}  // namespace Engine
