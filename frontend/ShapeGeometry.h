// Triangles of the render model's built-in shapes, made in code: boxes, spheres, capsules and
// planes sized to a mesh's bounds in its object's space, the flat faces cut into tiles of about a
// metre (the scene is lit per vertex). Custom models ("User_Man") are drawn as their bounding box.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace Frontend {

struct MeshVertex {
    Engine::Vector3 position;
    Engine::Vector3 normal;
};

struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    // Appends another geometry moved by a matrix (normals by its inverse transpose).
    void Append(const MeshGeometry& other, const glm::mat4& transform);
};

MeshGeometry ShapeGeometry(const Engine::Mesh& mesh);

}  // namespace Frontend
