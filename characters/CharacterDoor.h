// A door as a character uses it: the door within reach of the local character.
#pragma once

namespace Qor::Character {

class CharacterDoor {
public:
    virtual ~CharacterDoor() = default;
    virtual void OnUseDoor() = 0;
};

}  // namespace Qor::Character
