// The role of a character (human or ghost): a plain object held in Character::Soul. It knows its
// character and the character's fists, decides what the role looks like and which characters the
// local player sees as teammates, and judges the punches of the local player's character.
#pragma once

#include <vector>

#include "characters/CharacterFist.h"
#include "characters/ComponentLink.h"
#include "platform/core/Ref.h"

namespace Qor::Character {

class Character;

class CharacterSoul {
public:
    // Stores the character and collects the fists among its active children.
    explicit CharacterSoul(Character& Owner);
    virtual ~CharacterSoul() = default;
    CharacterSoul(const CharacterSoul&) = delete;
    CharacterSoul& operator=(const CharacterSoul&) = delete;

    virtual bool isHuman() const = 0;
    virtual void Setup() = 0;
    // Called on the local character's role when one of its active fists touches cha.
    virtual void CheckDamage(Character& cha) = 0;
    // Every frame on the local character, with the seconds since the last frame.
    virtual void Update(float /*Time*/) {}

    // Makes every fist hurt for its active time.
    void Attack();

    std::vector<ComponentLink<CharacterFist>> fists;
    Engine::Ref<Character> character;

protected:
    // For a copy of another player set up after the division (it arrived late): what the local
    // player's own set-up did for the others, so that it counts as a teammate or a stranger like them.
    void PlaceInLocalView();
};

}  // namespace Qor::Character
