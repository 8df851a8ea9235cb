/*
 * Reads the input flags and writes the resulting state through SetCharacterState, leaving at the
 * first branch that applies; without a character it does nothing.
 */
#include "characters/ControlProcessor.h"

#include "characters/Character.h"
#include "characters/InputProcessor.h"

namespace Qor::Character {

ControlProcessor::ControlProcessor(Character& owner) : character(owner) {}

void ControlProcessor::UpdateCharacterState() {
    if (!character) return;
    Character& c = *character;
    const InputProcessor& input = *c.inputProcessor;
    if (input.IsDead()) {
        c.SetCharacterState(CharacterState::Dead);
        return;
    }
    if (input.IsJump() || input.IsMove()) {
        // A moving jump sets both states in one frame, so SetCharacterState sees Jump before Move.
        if (input.IsJump()) c.SetCharacterState(CharacterState::Jump);
        if (input.IsMove()) c.SetCharacterState(CharacterState::Move);
        return;
    }
    if (c.characterState() != CharacterState::Fallen) c.SetCharacterState(CharacterState::Idle);
}

}  // namespace Qor::Character
