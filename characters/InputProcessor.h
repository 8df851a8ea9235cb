// The input flags of one character: moving, jumping, dead. The walking controller reports movement
// and jumps into them; the death call sets the dead flag, which is never cleared in a match.
#pragma once

#include "platform/core/Ref.h"

namespace Qor::Character {

class Character;

class InputProcessor {
public:
    explicit InputProcessor(Character& owner);

    bool IsJump() const { return isJump; }
    bool IsMove() const { return isMove; }
    bool IsDead() const { return isDead; }
    void SetIsJump(bool value);
    // A change also sets the animator flag "Move".
    void SetIsMove(bool value);
    void SetIsDead(bool value);

private:
    Engine::Ref<Character> character;
    bool isJump = false;
    bool isMove = false;
    bool isDead = false;
};

}  // namespace Qor::Character
