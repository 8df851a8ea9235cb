// Advances every live animator of one world (a world local) once a frame, after the updates,
// with the scaled frame time.
#pragma once

#include <vector>

#include "platform/core/FrameHook.h"
#include "platform/core/Ref.h"

namespace Engine {

class Animator;
class World;

class AnimationSystem final : public FrameHook {
public:
    explicit AnimationSystem(World&) {}

    // Active and enabled animators, in creation order.
    std::vector<Animator*> animators();

    void OnTweenStep(float dt) override;

private:
    friend class Animator;
    void Register(Animator& animator);
    std::vector<Ref<Animator>> animators_;
};

}  // namespace Engine
