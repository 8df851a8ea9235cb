/*
 * Stores the flags; a change of movement is also passed to the animator.
 */
#include "characters/InputProcessor.h"

#include "characters/Character.h"
#include "platform/animation/Animator.h"

namespace Qor::Character {

InputProcessor::InputProcessor(Character& owner) : character(owner) {}

void InputProcessor::SetIsJump(bool value) { isJump = value; }

void InputProcessor::SetIsMove(bool value) {
    // Repeated reports stop here, so the animator is set just when walking starts or ends.
    if (isMove == value) return;
    isMove = value;
    if (!character) return;
    if (Engine::Animator* animator = character->animator()) animator->SetBool("Move", value);
}

void InputProcessor::SetIsDead(bool value) { isDead = value; }

}  // namespace Qor::Character
