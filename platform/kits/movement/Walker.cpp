/*
 * Works on both sides of a physics step: before it, input becomes a velocity for the Mover, and
 * after it, ground contact is compared with the previous step to detect a landing. The walker's
 * step order puts it ahead of the Mover, so the velocity is used in the same step. Listeners are
 * told last, when the walker's own state is already up to date, because a report may destroy the
 * walker.
 */
#include "platform/kits/movement/Walker.h"

#include <cmath>
#include <vector>

#include "platform/core/World.h"
#include "platform/kits/movement/CharacterInput.h"
#include "platform/kits/movement/Heading.h"
#include "platform/kits/movement/Mover.h"
#include "platform/kits/movement/WalkerListener.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {

namespace {
// A NaN axis would otherwise spread through the velocity into the character's position.
float Axis(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

Walker::Walker(GameObject& owner, const WalkerDesc& desc)
    : Component(owner), movementSpeed(desc.movementSpeed), jumpSpeed(desc.jumpSpeed) {}

bool Walker::isGrounded() const {
    const Mover* mover = mover_.Get(gameObject());
    return mover && mover->isGrounded();
}

Vector3 Walker::velocity() const {
    const Mover* mover = mover_.Get(gameObject());
    return mover ? mover->velocity() : Vector3(0.0f);
}

void Walker::OnEnable() { world().Local<PhysicsWorld>().AddStepListener(*this); }

void Walker::OnDisable() {
    if (auto* physics = world().FindLocal<PhysicsWorld>()) physics->RemoveStepListener(*this);
}

Vector3 Walker::Direction(float horizontal, float vertical) const {
    const GameObject* source = directionSource.Get();
    const Vector3 forward = FlatForward(source ? source->transform() : transform());
    // Forward turned a quarter turn on the floor: (0, 0, 1) gives (1, 0, 0).
    const Vector3 right{forward.z, 0.0f, -forward.x};
    Vector3 d = right * horizontal + forward * vertical;
    const float length = glm::length(d);
    // Caps diagonals, not partial input: axes 1 and 1 have length 1.41 and are scaled to 1, while
    // a half push stays at 0.5.
    return length > 1.0f ? d / length : d;
}

void Walker::GatherListeners() {
    const std::uint64_t epoch = world().componentsEpoch();
    // The flag covers the first call, when the world's epoch could equal the initial 0.
    if (listenersGathered_ && listenersEpoch_ == epoch) return;
    listeners_.clear();
    for (const auto& c : gameObject().components())
        if (auto* hooks = GameObject::As<WalkerListener>(*c)) listeners_.push_back({Ref<Component>(*c), hooks});
    listenersEpoch_ = epoch;
    listenersGathered_ = true;
}

template <class F>
void Walker::Report(const char* what, F&& call) {
    // A listener may destroy at once this walker, its object or another listener: the listeners are
    // held by handles, and the reports stop with the walker. One asked to go before the report
    // hears nothing.
    GatherListeners();
    calling_.clear();
    // The list is settled before the first call. A listener asked to go during the report is still
    // called as long as its handle holds.
    for (const Listener& l : listeners_)
        if (l.component && !l.component->destroyRequested()) calling_.push_back(l);
    World& world = this->world();
    const Ref<Walker> self(*this);
    for (std::size_t i = 0;; ++i) {
        if (!self || i >= calling_.size()) return;  // a gone walker holds no list
        // Copied out, because the call may destroy the walker and calling_ with it while the
        // lambda still uses the entry.
        const Listener l = calling_[i];
        if (l.component) world.Dispatch(what, [&] { call(*l.hooks); });
    }
}

void Walker::OnBeforePhysicsStep(float) {
    Mover* mover = mover_.Get(gameObject());
    if (!mover) return;
    // Without an enabled input these stay zero and are still sent on, so the character stops
    // instead of keeping its last velocity.
    float h = 0.0f, v = 0.0f;
    bool jump = false;
    CharacterInput* input = input_.Get(gameObject());
    if (input && input->isActiveAndEnabled()) {
        h = Axis(input->HorizontalMove());
        v = Axis(input->VerticalMove());
        jump = input->JumpPressed();
    }
    const Vector3 direction = Direction(h, v);
    moving_ = glm::length(direction) > 0.0f;
    const Vector3 planar = direction * movementSpeed;
    // Handed back unchanged unless a jump starts, since SetVelocity overwrites the vertical speed
    // and would otherwise cancel the fall.
    float vertical = mover->verticalSpeed();
    const bool startJump = jump && !jumpHeld_ && mover->isGrounded();
    // Updated on every step with a Mover, also in the air, so a button held through the landing
    // does not start another jump.
    jumpHeld_ = jump;
    if (startJump) {
        vertical = jumpSpeed;
        jumping_ = true;
    }
    mover->SetVelocity({planar.x, vertical, planar.z});
    const Ref<Walker> self(*this);
    Report("OnWalkerMoveInput", [moving = moving_](WalkerListener& l) { l.OnWalkerMoveInput(moving); });
    // The first report may have destroyed the walker, so the handle is tested before another
    // member call; startJump is a local and outlives it.
    if (startJump && self) Report("OnWalkerJumpStarted", [](WalkerListener& l) { l.OnWalkerJumpStarted(); });
}

void Walker::OnAfterPhysicsStep(float) {
    const bool grounded = isGrounded();
    const bool landed = grounded && !wasGrounded_;
    // Stored before the report, so each return to the ground is reported once. It starts out true,
    // so a character placed on the ground reports no landing.
    wasGrounded_ = grounded;
    if (!landed) return;
    // Cleared first, so listeners already see isJumping as false when they hear of the landing.
    jumping_ = false;
    Report("OnWalkerLanded", [](WalkerListener& l) { l.OnWalkerLanded(); });
}

}  // namespace Engine
