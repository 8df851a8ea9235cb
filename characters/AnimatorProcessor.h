// Turns a character's state into its animator's flags and triggers.
#pragma once

#include "platform/core/Ref.h"

namespace Engine {
class Animator;
}

namespace Qor::Character {

class Character;

class AnimatorProcessor {
public:
    explicit AnimatorProcessor(Character& owner);

    void Idle() { SetMotion(false, false, false); }
    void Move() { SetMotion(true, false, false); }
    void Jump() { SetMotion(false, true, false); }
    void Dead() { SetMotion(false, false, true); }
    // For the state Fallen; the lying pose itself is the flag "Fallen" (SetFall).
    void Fall() { SetMotion(false, false, false); }
    void SetHold(bool hold);
    void SetFall(bool fallen);
    // Fires the trigger "Punch".
    void Attack();

private:
    // The character's animator; null once the character is gone or has none.
    Engine::Animator* animator() const;
    void SetMotion(bool move, bool jump, bool dead);
    Engine::Ref<Character> character;
};

}  // namespace Qor::Character
