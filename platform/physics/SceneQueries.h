// Internal to platform/physics: overlap tests and ray casts against the colliders of a PhysicsScene:
// Box2D's fixtures, and the triggers kept out of Box2D. Heights are checked here, since Box2D knows
// only the floor plane.
#pragma once

#include <optional>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

class b2Shape;
struct b2Transform;

namespace Engine {

class PhysicsScene;

struct QueryFilter {
    LayerMask mask = kAllLayers;
    bool triggers = true;  // trigger zones count
};

// Colliders whose footprint overlaps the shape placed at `where` and whose heights meet [bottom, top].
std::vector<Collider*> OverlapShape(PhysicsScene& scene, const b2Shape& shape, const b2Transform& where,
                                    float bottom, float top, const QueryFilter& filter);
std::optional<RaycastHit> CastRay(PhysicsScene& scene, const Vector3& origin, const Vector3& direction,
                                  float maxDistance, const QueryFilter& filter);

}  // namespace Engine
