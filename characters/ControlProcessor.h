// Turns the input flags of the local character into its CharacterState, once a frame.
#pragma once

#include "platform/core/Ref.h"

namespace Qor::Character {

class Character;

class ControlProcessor {
public:
    explicit ControlProcessor(Character& owner);

    void Update() { UpdateCharacterState(); }
    // Dead wins; then jump and move (move last, so a moving jump ends the frame in Move); with no
    // input a Fallen character stays down and any other becomes Idle.
    void UpdateCharacterState();

private:
    Engine::Ref<Character> character;
};

}  // namespace Qor::Character
