// The walking controller of a character: each physics step it reads the first CharacterInput on its
// object, turns the two axes into a velocity on the floor plane relative to the heading of
// `directionSource` (its own object when unset), at `movementSpeed`, and starts a jump at `jumpSpeed`
// when the jump button goes down with ground contact. The Mover on the same object carries it out.
// It reports to the WalkerListener components of its object (see there).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SiblingRef.h"
#include "platform/physics/PhysicsStepListener.h"

namespace Engine {

class CharacterInput;
class Mover;
class WalkerListener;

struct WalkerDesc {
    float movementSpeed = 4.0f;  // units per second at full input
    float jumpSpeed = 5.0f;      // upward speed at the start of a jump
};

class Walker final : public Component, public PhysicsStepListener {
public:
    explicit Walker(GameObject& owner, const WalkerDesc& desc = {});

    float movementSpeed;
    float jumpSpeed;
    Ref<GameObject> directionSource;  // usually the camera rig

    bool isGrounded() const;
    Vector3 velocity() const;  // floor-plane velocity after the last step, y the vertical speed
    bool isMoving() const { return moving_; }    // the input asks to move
    bool isJumping() const { return jumping_; }  // from a jump's start until ground contact

    void OnEnable() override;
    void OnDisable() override;
    void OnBeforePhysicsStep(float dt) override;
    void OnAfterPhysicsStep(float dt) override;
    int physicsStepOrder() const override { return -10; }  // before the movers

private:
    Vector3 Direction(float horizontal, float vertical) const;
    template <class F>
    void Report(const char* what, F&& call);

    struct Listener {
        Ref<Component> component;
        WalkerListener* hooks = nullptr;
    };
    // The WalkerListener components of the object, gathered again when the world's components changed.
    void GatherListeners();

    SiblingRef<Mover> mover_;
    SiblingRef<CharacterInput> input_;
    bool moving_ = false;
    bool jumping_ = false;
    bool jumpHeld_ = false;  // the button was down at the last step; a jump needs a fresh press
    bool wasGrounded_ = true;
    std::vector<Listener> listeners_;
    std::vector<Listener> calling_;  // the listeners of the report under way
    std::uint64_t listenersEpoch_ = 0;
    bool listenersGathered_ = false;
};

}  // namespace Engine
