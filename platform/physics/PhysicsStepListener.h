// A component that takes part in the physics step: before Box2D steps (to set velocities and heights)
// and after it (to read the outcome). It joins with PhysicsWorld::AddStepListener, usually in OnEnable,
// and leaves with RemoveStepListener in OnDisable. Lower orders run first, equal orders in joining order.
#pragma once

namespace Engine {

class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    virtual void OnBeforePhysicsStep(float /*dt*/) {}
    virtual void OnAfterPhysicsStep(float /*dt*/) {}
    virtual int physicsStepOrder() const { return 0; }
};

}  // namespace Engine
