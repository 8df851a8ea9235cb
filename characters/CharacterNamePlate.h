// The floating name plate of a character ("Prefabs/StatusBar"); a component of the plate's object
// implements it.
#pragma once

#include <string>

namespace Qor::Character {

class Character;

class CharacterNamePlate {
public:
    virtual ~CharacterNamePlate() = default;
    // Follows the character and shows the nickname; isMine tells the local player's own plate.
    virtual void StartInit(Character& target, const std::string& nickName, bool isMine) = 0;
};

}  // namespace Qor::Character
