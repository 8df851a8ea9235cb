// The footprint of a collider on the floor plane (x, z): up to three circles and boxes in the collider
// object's own frame, already scaled, with the collider's vertical extent relative to the object's
// height. Colliders describe themselves with it; the physics builds Box2D shapes from it.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace Engine {

struct FloorShape {
    enum class Kind { Circle, Box };
    Kind kind = Kind::Circle;
    Vector2 center{0.0f};       // (x, z) in the object's frame
    Vector2 halfExtents{0.0f};  // box only, along the object's x and z
    float radius = 0.0f;        // circle only
    friend bool operator==(const FloorShape&, const FloorShape&) = default;
};

struct ColliderOutline {
    std::array<FloorShape, 3> shapes{};
    int count = 0;
    float bottom = 0.0f;  // lowest and highest point, relative to the object's height
    float top = 0.0f;

    void Add(const FloorShape& shape) {
        if (count < static_cast<int>(shapes.size())) shapes[count++] = shape;
    }
    // The shapes past count are never set, so only the ones in use are compared.
    friend bool operator==(const ColliderOutline& a, const ColliderOutline& b) {
        if (a.count != b.count || a.bottom != b.bottom || a.top != b.top) return false;
        for (int i = 0; i < a.count; ++i)
            if (!(a.shapes[i] == b.shapes[i])) return false;
        return true;
    }
};

}  // namespace Engine
