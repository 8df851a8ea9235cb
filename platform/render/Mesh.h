// What a renderer draws: a built-in shape or a model named for the front end, with its bounds in
// the object's own space (used for culling).
#pragma once

#include <string>

#include "platform/render/Bounds.h"

namespace Engine {

enum class MeshShape { Box, Sphere, Capsule, Plane, Custom };

struct Mesh {
    MeshShape shape = MeshShape::Box;
    std::string name = "Cube";
    Bounds bounds{Vector3(0.0f), Vector3(0.5f)};

    static Mesh Box(const Vector3& size = Vector3(1.0f));
    static Mesh Sphere(float radius = 0.5f);
    // Upright along y; height includes the two caps.
    static Mesh Capsule(float radius = 0.5f, float height = 2.0f);
    // Flat in x-z, facing up.
    static Mesh Plane(float width = 10.0f, float depth = 10.0f);
    // A model the front end knows by name ("User_Man", "Ghost_Model").
    static Mesh Custom(std::string name, const Bounds& bounds);
};

}  // namespace Engine
