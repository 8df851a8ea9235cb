// Base of the shapes that make an object solid or a trigger zone. Physics lives on the floor plane
// (x, z); the vertical extent still decides whether two colliders meet. A collider belongs to the
// nearest Rigidbody on its object or above it, and is static without one. A trigger zone reports the
// colliders that enter and leave it through OnTriggerEnter and OnTriggerExit on the components of both
// objects (switched-off components too; an inactive object hears nothing), when at least one of the two
// belongs to a Rigidbody, they are on different bodies and their layers meet. Each collider of a body
// counts on its own: a body with two colliders enters a zone twice.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/physics/FloorShape.h"

namespace Engine {

class Rigidbody;
struct ColliderProxy;

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool isTrigger);
    // Offset of the shape in the object's frame.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    // Changes with every setter of the shape, so that the physics rebuilds a collider only then.
    std::uint64_t shapeVersion() const { return shapeVersion_; }

    // The Rigidbody that carries this collider, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // Footprint and vertical extent in the object's frame, for the object's world scale.
    virtual ColliderOutline Outline(const Vector3& worldScale) const = 0;

    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

protected:
    Collider(GameObject& owner, bool isTrigger, const Vector3& center);
    void ShapeChanged();

private:
    friend class PhysicsScene;
    // Tells the physics to look at this collider again at its next sync.
    void Touch();
    bool isTrigger_;
    Vector3 center_;
    std::uint64_t shapeVersion_ = 0;
    ColliderProxy* proxy_ = nullptr;  // the physics' record of this collider, while registered
};

}  // namespace Engine
