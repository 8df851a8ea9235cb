// A world-owned system that takes part in the frame at fixed points (network, physics, tweens,
// serialization, visibility). Systems are world locals (World::Local) that derive from this.
#pragma once

namespace Engine {

class FrameHook {
public:
    virtual ~FrameHook() = default;
    virtual void OnNetworkReceive() {}
    virtual void OnPhysicsStep(float /*dt*/) {}
    virtual void OnTweenStep(float /*dt*/) {}
    virtual void OnNetworkSend() {}
    virtual void OnVisibilityPass() {}
};

}  // namespace Engine
