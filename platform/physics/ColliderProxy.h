// Internal to platform/physics: what the physics keeps for one collider: its Box2D fixtures (or a
// trigger's shapes kept out of Box2D), the body that carries them and what they were built from, so
// that a change is noticed.
#pragma once

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/ColliderGrid.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FloorPose.h"

namespace Engine {

struct BodyProxy;

// A trigger's shape kept out of Box2D, in its body's frame like a fixture's.
struct LooseShape {
    b2CircleShape circle;
    b2PolygonShape polygon;
    bool isCircle = false;
    b2Shape& shape() { return isCircle ? static_cast<b2Shape&>(circle) : polygon; }
    const b2Shape& shape() const { return isCircle ? static_cast<const b2Shape&>(circle) : polygon; }
};

// One shape of a collider where it stands now.
struct ColliderPart {
    const b2Shape* shape = nullptr;
    b2Transform where;  // of its body
};

struct ColliderProxy final : TransformObserver {
    Ref<Collider> owner;
    Collider* collider = nullptr;  // the owner itself: it leaves the physics before it is freed
    std::uint64_t serial = 0;      // registration order: the order of every result and event
    // Carries the fixtures: the Rigidbody's body, or the collider's own static one. Null while the
    // collider is off, and for a trigger without a Rigidbody, whose shapes Box2D never sees.
    b2Body* body = nullptr;
    BodyProxy* carrier = nullptr;  // the Rigidbody's record, or null for a collider without one
    bool placed = false;           // body (or own pose), carrier and placement are worked out
    FloorPose ownPose;             // the pose of a collider without a Rigidbody
    b2Transform ownWhere{b2Vec2(0.0f, 0.0f), b2Rot(0.0f)};  // the same in Box2D's terms
    PoseCache seen;                // the collider object's pose
    // Its shapes: Box2D's fixtures, or a trigger's own shapes on its body (one of the two is empty).
    std::vector<b2Fixture*> fixtures;
    std::vector<LooseShape> loose;
    ColliderOutline outline;  // as built
    FloorPose placement;      // the collider object's frame within the body, as built
    Vector3 scale{1.0f};      // the object's world scale
    // The transform version and the scene's body epoch when body, carrier, placement and scale were
    // last worked out.
    std::uint64_t placedVersion = 0;
    std::uint64_t placedBodies = 0;
    bool trigger = false;     // as built
    std::uint64_t shapeVersion = 0;  // the collider's shape version, as built
    int layer = 0;            // as filtered
    std::uint64_t builds = 0;  // counts the times fixtures were built or dropped

    // What the trigger tracker saw of the collider at its last update.
    struct TrackedState {
        std::uint64_t builds = 0;
        std::uint64_t version = 0;  // of the transform
        b2Transform where{b2Vec2(0.0f, 0.0f), b2Rot(0.0f)};
        int layer = -1;
    };
    TrackedState tracked;
    bool movedSinceTracked = false;  // set by the tracker at each update for the colliders it looks at
    GridPlace gridPlace;              // where the tracker's grid filed it
    // The box around its shapes when the grid last filed it: it holds them until it moves again.
    b2AABB gridBox{};
    std::uint64_t gridSearch = 0;     // the grid's last search that handed it out

    // Something its fixtures follow from may have changed (its place, shape, switch or layer): the
    // next sync looks at it. Only these are looked at, and what a sync looked at the trigger tracker
    // looks at next.
    bool dirty = false;
    bool toTrack = false;
    std::vector<ColliderProxy*>* dirtyList = nullptr;  // the scene's list of dirty colliders
    void MarkDirty() {
        if (dirty) return;
        dirty = true;
        dirtyList->push_back(this);
    }
    void OnTransformMoved() override { MarkDirty(); }

    bool on() const { return !fixtures.empty() || !loose.empty(); }
    bool keptLoose() const { return !loose.empty(); }
    int partCount() const { return static_cast<int>(fixtures.empty() ? loose.size() : fixtures.size()); }
    // Where the frame of its shapes stands: its body's, or its own pose without one.
    b2Transform where() const { return body ? body->GetTransform() : ownWhere; }
    ColliderPart Part(int i) const {
        if (!fixtures.empty()) return {fixtures[i]->GetShape(), fixtures[i]->GetBody()->GetTransform()};
        return {&loose[i].shape(), where()};
    }
    // A box that holds the part (Box2D's for a fixture).
    b2AABB PartBox(int i) const {
        if (!fixtures.empty()) return fixtures[i]->GetAABB(0);
        b2AABB box;
        loose[i].shape().ComputeAABB(&box, where(), 0);
        return box;
    }
    // World heights of the lowest and highest point right now.
    float Bottom() const { return collider->transform().position().y + outline.bottom; }
    float Top() const { return collider->transform().position().y + outline.top; }
};

// Inclusive: touching counts as meeting.
inline bool HeightsMeet(float bottomA, float topA, float bottomB, float topB) {
    return bottomA <= topB && bottomB <= topA;
}

// Every fixture carries its collider's record in its user data.
inline ColliderProxy& ProxyOf(b2Fixture& fixture) {
    return *reinterpret_cast<ColliderProxy*>(fixture.GetUserData().pointer);
}

}  // namespace Engine
