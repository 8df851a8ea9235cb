#include "characters/AnimatorProcessor.h"

#include "characters/Character.h"
#include "platform/animation/Animator.h"

namespace Qor::Character {

AnimatorProcessor::AnimatorProcessor(Character& owner) : character(owner) {}

void AnimatorProcessor::SetMotion(bool move, bool jump, bool dead) {
    Engine::Animator* animator = character ? character->animator() : nullptr;
    if (!animator) return;
    animator->SetBool("Move", move);
    animator->SetBool("Jump", jump);
    animator->SetBool("Dead", dead);
}

void AnimatorProcessor::SetHold(bool hold) {
    if (Engine::Animator* animator = character ? character->animator() : nullptr)
        animator->SetBool("Hold", hold);
}

void AnimatorProcessor::SetFall(bool fallen) {
    if (Engine::Animator* animator = character ? character->animator() : nullptr)
        animator->SetBool("Fallen", fallen);
}

void AnimatorProcessor::Attack() {
    if (Engine::Animator* animator = character ? character->animator() : nullptr)
        animator->SetTrigger("Punch");
}

}  // namespace Qor::Character
