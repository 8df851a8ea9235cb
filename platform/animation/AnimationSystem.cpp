/*
 * Holds a handle to each registered animator and advances the live ones in the order they
 * registered, dropping handles whose animator is gone along the way.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"
#include "platform/core/World.h"

namespace Engine {

namespace {
bool Live(const Animator& a) { return !a.destroyRequested() && a.isActiveAndEnabled(); }
}  // namespace

void AnimationSystem::Register(Animator& animator) { animators_.emplace_back(animator); }

std::vector<Animator*> AnimationSystem::animators() {
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
    std::vector<Animator*> out;
    for (const Ref<Animator>& r : animators_)
        if (Live(*r)) out.push_back(r.Get());
    return out;
}

void AnimationSystem::OnTweenStep(float dt) {
    // Event receivers may add animators (advanced from the next frame) or destroy them.
    const std::size_t count = animators_.size();
    // Dead handles are only noted in the loop and erased after it, as erasing at once would shift
    // the entries that i has yet to reach.
    bool gone = false;
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i].Get();
        gone = gone || !a;
        if (a && Live(*a)) a->Advance(dt);
    }
    if (gone) std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace Engine
