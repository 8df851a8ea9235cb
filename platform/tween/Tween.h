// Tween: a handle to one running tween (or sequence) of a world's TweenManager. A small value: a slot
// and a generation, so a handle to a finished tween simply reads as inactive and never dangles.
// A handle must not outlive its world.
#pragma once

#include <cstdint>

namespace Engine {

class TweenManager;

class Tween {
public:
    Tween() = default;

    // Waiting out its delay or running; false once it finished, was stopped or lost its target.
    bool IsActive() const;
    // Stops where it is, without its completion.
    void Kill() const;
    // Jumps to the end value and runs its completion at once (quietly stops instead when the target
    // is gone).
    void Complete() const;

    friend bool operator==(const Tween&, const Tween&) = default;

protected:
    friend class TweenManager;
    Tween(TweenManager& manager, std::uint32_t slot, std::uint32_t generation)
        : manager_(&manager), slot_(slot), generation_(generation) {}

    TweenManager* manager_ = nullptr;
    std::uint32_t slot_ = 0;  // 0 is the null handle
    std::uint32_t generation_ = 0;
};

}  // namespace Engine
