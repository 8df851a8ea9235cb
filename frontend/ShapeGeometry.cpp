#include "frontend/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Frontend {

namespace {

using Engine::Vector3;

constexpr int kSegments = 16;  // around a sphere or capsule
constexpr int kRings = 8;      // from a pole to the equator
constexpr float kTile = 1.0f;  // the longest side of a flat face's tile, in the mesh's units

// A flat grid from the corner along a and b, in tiles no longer than kTile on a side, so that the
// lighting, worked out per vertex, follows a lamp across a wide floor or wall.
void Grid(MeshGeometry& g, const Vector3& corner, const Vector3& a, const Vector3& b, const Vector3& n) {
    auto steps = [](const Vector3& edge) {
        return std::max(1, static_cast<int>(std::ceil(glm::length(edge) / kTile - 1e-3f)));
    };
    const int na = steps(a);
    const int nb = steps(b);
    const auto base = static_cast<std::uint32_t>(g.vertices.size());
    for (int i = 0; i <= na; ++i)
        for (int j = 0; j <= nb; ++j)
            g.vertices.push_back({corner + a * (static_cast<float>(i) / static_cast<float>(na)) +
                                      b * (static_cast<float>(j) / static_cast<float>(nb)),
                                  n});
    const auto row = static_cast<std::uint32_t>(nb + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(na); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(nb); ++j) {
            const std::uint32_t p = base + i * row + j;  // the tile's corner at (i, j)
            g.indices.insert(g.indices.end(), {p, p + row, p + row + 1, p, p + row + 1, p + 1});
        }
}

MeshGeometry Box(const Engine::Bounds& b) {
    MeshGeometry g;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vector3 n(0.0f);
            n[axis] = side;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            Vector3 a(0.0f), c(0.0f);
            a[u] = 2.0f * b.extents[u];
            c[v] = 2.0f * b.extents[v] * side;  // keeps every face wound the same way seen from outside
            Grid(g, b.center + n * b.extents - a * 0.5f - c * 0.5f, a, c, n);
        }
    }
    return g;
}

MeshGeometry Plane(const Engine::Bounds& b) {
    MeshGeometry g;
    const Vector3& e = b.extents;
    Grid(g, b.center - Vector3(e.x, 0.0f, e.z), {0.0f, 0.0f, 2.0f * e.z}, {2.0f * e.x, 0.0f, 0.0f},
         {0.0f, 1.0f, 0.0f});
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
