// The physics of one world (a world local): Box2D on the floor plane, Box2D x = world x and Box2D
// y = world z; heights stay with the objects. Each frame, in the physics phase:
//   1 objects to bodies: new, removed and switched colliders and bodies; transforms set by code teleport
//   2 step listeners, before (movers set velocities and heights)
//   3 Box2D steps with the frame's dt, in equal sub-steps no longer than settings.maxSubStep
//   4 bodies to objects: dynamic bodies move their objects
//   5 step listeners, after
//   6 trigger pairs are gathered and the changes reported: every exit, then every enter, in
//     collider registration order
// A collider that is destroyed ends its pairs at once (the other side hears OnTriggerExit while it
// still exists); switched off, deactivated or moved away, it leaves at the next step. Queries bring
// bodies up to date with their transforms first. Results come in collider registration order.
#pragma once

#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FrameHook.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsSettings.h"

namespace Engine {

class World;
class Component;
class Collider;
class Rigidbody;
class PhysicsScene;

// Whether a query sees trigger zones.
enum class TriggerQuery { Collide, Ignore };

struct RaycastHit {
    Collider* collider = nullptr;  // valid until something is destroyed
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // on the floor plane (y = 0)
    float distance = 0.0f;
};

class PhysicsWorld final : public FrameHook {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    PhysicsSettings& settings() { return settings_; }
    const PhysicsSettings& settings() const { return settings_; }

    // Layers by name. Unknown names give -1 (and add nothing to a mask); a bad number is refused with
    // a log line.
    int LayerFromName(std::string_view name) const;
    const std::string& LayerName(int layer) const;
    bool SetLayerName(int layer, std::string name);
    LayerMask MaskFromNames(std::initializer_list<std::string_view> names) const;
    // The layer collision matrix, kept symmetric.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool LayersCollide(int layerA, int layerB) const;

    // Colliders whose shape meets the box (half sizes, turned by the rotation's yaw) or the sphere
    // (taken as an upright cylinder of the same radius and height), on the layers of the mask.
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                      const Quaternion& rotation = kIdentityRotation,
                                      LayerMask mask = kAllLayers,
                                      TriggerQuery triggers = TriggerQuery::Collide);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask = kAllLayers,
                                         TriggerQuery triggers = TriggerQuery::Collide);
    // The first collider the ray meets within maxDistance. The ray travels over the floor plane and
    // meets a collider where its height at the crossing lies within the collider's vertical extent.
    // A ray that starts inside a collider does not meet that collider.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      LayerMask mask = kAllLayers,
                                      TriggerQuery triggers = TriggerQuery::Collide);
    // Brings bodies up to date with the objects (step 1 above), as queries do themselves.
    void SyncTransforms();

    // The component must also derive from PhysicsStepListener.
    void AddStepListener(Component& listener);
    void RemoveStepListener(Component& listener);

    void OnPhysicsStep(float dt) override;

private:
    friend class Collider;
    friend class Rigidbody;
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    World& world_;
    PhysicsSettings settings_;
    std::unique_ptr<PhysicsScene> scene_;
};

}  // namespace Engine
