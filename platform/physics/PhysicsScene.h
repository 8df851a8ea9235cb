// Internal to platform/physics: the Box2D world of one PhysicsWorld and the records that tie it to the
// objects: bodies and colliders in registration order, the step listeners, the trigger tracker. Map:
//   registration          AddCollider, AddBody, AddListener and their removals
//   objects to Box2D      Sync: bodies, then the colliders that may have changed (fixtures rebuilt
//                         when their outline moved; a trigger off a dynamic body keeps its shapes
//                         itself, out of Box2D); every collider after a change of the bodies, the
//                         layers or the components still there
//   the step              Step: listeners, Box2D sub-steps with the frozen axes held, write-back
#pragma once

#include <box2d/b2_world.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/BodyProxy.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/ContactRules.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/TriggerTracker.h"

namespace Engine {

class World;
class Component;
class PhysicsStepListener;

class PhysicsScene {
public:
    PhysicsScene(World& world, const PhysicsSettings& settings);
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddListener(Component& component, PhysicsStepListener& listener);
    void RemoveListener(Component& component);

    void Sync();
    void Step(float dt);

    b2World& b2() { return b2_; }
    const ContactRules& rules() const { return rules_; }
    const std::vector<std::unique_ptr<ColliderProxy>>& colliders() const { return colliders_; }

private:
    struct Listener {
        Ref<Component> component;
        PhysicsStepListener* hooks = nullptr;
        int order = 0;
        std::uint64_t serial = 0;
    };

    // The live body nearest above the collider's object (itself included), or null.
    BodyProxy* CarrierOf(const Collider& collider) const;
    void SyncBody(BodyProxy& proxy);
    void SyncCollider(ColliderProxy& proxy);
    // The colliders synced since the tracker last looked and those dirty now, by registration order.
    void ListToTrack(ColliderProxy& proxy);
    void GatherToTrack();
    // A collider without a Rigidbody has a static body of its own at its pose, unless its shapes
    // are kept loose (a trigger), which need none.
    void FitOwnBody(ColliderProxy& proxy, bool loose);
    void SetMass(BodyProxy& proxy);
    void DropBody(BodyProxy& proxy);
    void DropFixtures(ColliderProxy& proxy);
    // Builds the collider's shapes: Box2D fixtures, or shapes of its own when kept loose.
    void BuildFixtures(ColliderProxy& proxy, const ColliderOutline& outline, const FloorPose& placement,
                       bool trigger, bool loose);
    void ApplyVelocities();
    void StepBox2D(float dt);
    // Frozen axes keep no velocity; after a sub-step the frozen coordinates return to the synced pose.
    void HoldFrozenAxes(bool afterStep);
    void WriteBack();
    void CallListeners(bool before, float dt);

    World& world_;
    const PhysicsSettings& settings_;
    ContactRules rules_;
    b2World b2_;
    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    std::vector<std::pair<const GameObject*, BodyProxy*>> liveBodies_;  // by object address, for lookups only
    std::uint64_t bodiesEpoch_ = 0;      // counts Box2D bodies of Rigidbodies made and dropped
    std::uint64_t liveBodiesEpoch_ = 0;  // bodiesEpoch_ when liveBodies_ was gathered
    // The colliders the next sync looks at (the others stand as they were), and those synced since
    // the trigger tracker last looked; each in any order.
    std::vector<ColliderProxy*> dirty_;
    std::vector<ColliderProxy*> toTrack_;
    std::vector<ColliderProxy*> tracking_;  // the ones the tracker looks at in this step
    // What every collider was last synced against: a change means a look at all of them.
    std::uint64_t syncedBodies_ = ~std::uint64_t{0};
    std::uint64_t syncedLayers_ = ~std::uint64_t{0};
    std::uint64_t syncedDestroys_ = ~std::uint64_t{0};
    std::vector<Listener> listeners_;                                   // sorted by (order, serial)
    std::vector<Listener> calling_;                                     // the listeners being called
    TriggerTracker triggers_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace Engine
