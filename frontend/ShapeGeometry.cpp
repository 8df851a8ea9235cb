#include "frontend/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Frontend {

namespace {

using Engine::Vector3;

constexpr int kSegments = 16;  // around a sphere or capsule
constexpr int kRings = 8;      // from a pole to the equator

MeshGeometry Box(const Engine::Bounds& b) {
    MeshGeometry g;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vector3 n(0.0f);
            n[axis] = side;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const auto base = static_cast<std::uint32_t>(g.vertices.size());
            for (auto [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                Vector3 p = n;
                p[u] = su;
                p[v] = sv * side;  // keeps every face wound the same way seen from outside
                g.vertices.push_back({b.center + p * b.extents, n});
            }
            g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    return g;
}

MeshGeometry Plane(const Engine::Bounds& b) {
    MeshGeometry g;
    const Vector3 up(0.0f, 1.0f, 0.0f);
    const Vector3& e = b.extents;
    for (auto [x, z] : {std::pair{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}})
        g.vertices.push_back({b.center + Vector3(x * e.x, 0.0f, z * e.z), up});
    g.indices = {0, 1, 2, 0, 2, 3};
    return g;
}

// A sphere of radius r split at the equator and pulled apart by `stretch` along y: a capsule, or
// a sphere when stretch is 0. Scaled per axis to the bounds' extents over r.
MeshGeometry RoundShape(const Engine::Bounds& b, float r, float stretch) {
    MeshGeometry g;
    const Vector3 scale = b.extents / Vector3(r, r + stretch, r);
    const float pi = std::numbers::pi_v<float>;
    for (int ring = 0; ring <= 2 * kRings + 1; ++ring) {
        // Two equator rings of the same angle, one per half.
        const int latIndex = ring <= kRings ? ring : ring - 1;
        const float lat = pi * 0.5f - pi * static_cast<float>(latIndex) / static_cast<float>(2 * kRings);
        const float offset = ring <= kRings ? stretch : -stretch;
        for (int seg = 0; seg <= kSegments; ++seg) {
            const float lon = 2.0f * pi * static_cast<float>(seg) / static_cast<float>(kSegments);
            const Vector3 n(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
            const Vector3 p = n * r + Vector3(0.0f, offset, 0.0f);
            g.vertices.push_back({b.center + p * scale, glm::normalize(n / scale)});
        }
    }
    const std::uint32_t row = kSegments + 1;
    for (std::uint32_t ring = 0; ring < 2 * kRings + 1; ++ring)
        for (std::uint32_t seg = 0; seg < kSegments; ++seg) {
            const std::uint32_t a = ring * row + seg;
            const std::uint32_t c = a + row;
            g.indices.insert(g.indices.end(), {a, c, a + 1, a + 1, c, c + 1});
        }
    return g;
}

}  // namespace

void MeshGeometry::Append(const MeshGeometry& other, const glm::mat4& transform) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (const MeshVertex& v : other.vertices) {
        const Vector3 n = normalMatrix * v.normal;
        const float length = glm::length(n);
        vertices.push_back(
            {Vector3(transform * glm::vec4(v.position, 1.0f)), length > 0.0f ? n / length : n});
    }
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

MeshGeometry ShapeGeometry(const Engine::Mesh& mesh) {
    const Engine::Bounds& b = mesh.bounds;
    switch (mesh.shape) {
        case Engine::MeshShape::Plane: return Plane(b);
        case Engine::MeshShape::Sphere: return RoundShape(b, 1.0f, 0.0f);
        case Engine::MeshShape::Capsule: {
            const float r = std::max(std::min(b.extents.x, b.extents.z), 1e-4f);
            return RoundShape({b.center, Vector3(r, std::max(b.extents.y, r), r)}, r,
                              std::max(b.extents.y - r, 0.0f));
        }
        case Engine::MeshShape::Box:
        case Engine::MeshShape::Custom: break;
    }
    return Box(b);
}

}  // namespace Frontend
