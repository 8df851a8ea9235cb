/*
 * Offers layer settings and spatial queries to game code and passes registration and stepping on
 * to a PhysicsScene. Layer changes are only written to settings_, which the scene holds by
 * reference and applies at its next Sync. Each query runs that Sync first, so it sees objects as
 * they stand now and not as the last step left them. Overlap queries are then split into a shape
 * on the floor plane and a range of heights.
 */
#include "platform/physics/PhysicsWorld.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/physics/FloorPose.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/PhysicsStepListener.h"
#include "platform/physics/SceneQueries.h"

namespace Engine {

namespace {

// A query of zero size still gets a shape with some extent, since Box2D cannot work with an empty
// box.
constexpr float kMinQueryExtent = 0.0005f;

QueryFilter FilterOf(LayerMask mask, TriggerQuery triggers) {
    return {.mask = mask, .triggers = triggers == TriggerQuery::Collide};
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), scene_(std::make_unique<PhysicsScene>(world, settings_)) {}

// Defined here because unique_ptr needs the complete PhysicsScene to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// ---- layers ----

int PhysicsWorld::LayerFromName(std::string_view name) const {
    // Unnamed layers have empty names, so an empty query would otherwise match the first of them.
    // If two layers share a name, the lower number wins.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (settings_.layerNames[i] == name) return i;
    return -1;
}

const std::string& PhysicsWorld::LayerName(int layer) const {
    // Static because a reference is returned; a local string would be gone by then.
    static const std::string none;
    return IsLayer(layer) ? settings_.layerNames[layer] : none;
}

bool PhysicsWorld::SetLayerName(int layer, std::string name) {
    if (!IsLayer(layer)) {
        world_.log().Error("physics: no layer number " + std::to_string(layer));
        return false;
    }
    settings_.layerNames[layer] = std::move(name);
    return true;
}

LayerMask PhysicsWorld::MaskFromNames(std::initializer_list<std::string_view> names) const {
    LayerMask mask = kNoLayers;
    // An unknown name gives layer −1, whose bit is 0, so it adds nothing and reports nothing.
    for (std::string_view name : names) mask |= LayerBit(LayerFromName(name));
    return mask;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!IsLayer(layerA) || !IsLayer(layerB)) {
        world_.log().Error("physics: cannot set the collision of layers " + std::to_string(layerA) + " and " +
                           std::to_string(layerB));
        return;
    }
    // Both masks are changed since a pair meets only if each takes the other: ignoring 2 and 5
    // clears bit 5 in mask 2 and bit 2 in mask 5.
    auto set = [ignore](LayerMask& mask, int layer) {
        mask = ignore ? (mask & ~LayerBit(layer)) : (mask | LayerBit(layer));
    };
    set(settings_.collisionMasks[layerA], layerB);
    set(settings_.collisionMasks[layerB], layerA);
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    return LayersMeet(settings_.collisionMasks, layerA, layerB);
}

// ---- queries ----

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                const Quaternion& rotation, LayerMask mask,
                                                TriggerQuery triggers) {
    scene_->Sync();
    // Negative extents count by their size.
    const Vector3 h = glm::max(glm::abs(halfExtents), Vector3(kMinQueryExtent));
    b2PolygonShape box;
    box.SetAsBox(h.x, h.z);
    // Only the yaw of the rotation is used, negated for Box2D; a tilt does not change the box or
    // its heights.
    const b2Transform where = ToB2Transform({ToFloor(center), -YawRadians(rotation)});
    return OverlapShape(*scene_, box, where, center.y - h.y, center.y + h.y, FilterOf(mask, triggers));
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                                   TriggerQuery triggers) {
    scene_->Sync();
    b2CircleShape circle;
    circle.m_radius = std::max(std::abs(radius), kMinQueryExtent);
    const b2Transform where = ToB2Transform({ToFloor(center), 0.0f});
    // The sphere goes in as a floor circle with a height range: at height 2 with radius 0.5, from
    // 1.5 to 2.5.
    return OverlapShape(*scene_, circle, where, center.y - circle.m_radius, center.y + circle.m_radius,
                        FilterOf(mask, triggers));
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, LayerMask mask, TriggerQuery triggers) {
    scene_->Sync();
    return CastRay(*scene_, origin, direction, maxDistance, FilterOf(mask, triggers));
}

void PhysicsWorld::SyncTransforms() { scene_->Sync(); }

// ---- registration and the step ----

void PhysicsWorld::AddStepListener(Component& listener) {
    // A cast across to an unrelated base, null if the component does not implement it. The result
    // points into the component itself, so it is valid only as long as that lives.
    auto* hooks = dynamic_cast<PhysicsStepListener*>(&listener);
    if (!hooks) {
        world_.log().Error("physics: '" + listener.name() + "' is not a physics step listener");
        return;
    }
    scene_->AddListener(listener, *hooks);
}

void PhysicsWorld::RemoveStepListener(Component& listener) { scene_->RemoveListener(listener); }

void PhysicsWorld::AddCollider(Collider& collider) { scene_->AddCollider(collider); }
void PhysicsWorld::RemoveCollider(Collider& collider) { scene_->RemoveCollider(collider); }
void PhysicsWorld::AddBody(Rigidbody& body) { scene_->AddBody(body); }
void PhysicsWorld::RemoveBody(Rigidbody& body) { scene_->RemoveBody(body); }

void PhysicsWorld::OnPhysicsStep(float dt) { scene_->Step(dt); }

}  // namespace Engine
