/*
 * Writes a character's state into its animator. Move, Jump and Dead are set together, so a new
 * motion clears the one before, while holding, lying and punching are set on their own. Without a
 * character or an animator the calls do nothing.
 */
#include "characters/AnimatorProcessor.h"

#include "characters/Character.h"
#include "platform/animation/Animator.h"

namespace Qor::Character {

AnimatorProcessor::AnimatorProcessor(Character& owner) : character(owner) {}

Engine::Animator* AnimatorProcessor::animator() const { return character ? character->animator() : nullptr; }

void AnimatorProcessor::SetMotion(bool move, bool jump, bool dead) {
    Engine::Animator* a = animator();
    if (!a) return;
    a->SetBool("Move", move);
    a->SetBool("Jump", jump);
    a->SetBool("Dead", dead);
}

void AnimatorProcessor::SetHold(bool hold) {
    if (Engine::Animator* a = animator()) a->SetBool("Hold", hold);
}

void AnimatorProcessor::SetFall(bool fallen) {
    if (Engine::Animator* a = animator()) a->SetBool("Fallen", fallen);
}

void AnimatorProcessor::Attack() {
    if (Engine::Animator* a = animator()) a->SetTrigger("Punch");
}

}  // namespace Qor::Character
