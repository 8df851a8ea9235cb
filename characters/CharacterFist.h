// A fist hit volume among the character's children, as the role drives it.
#pragma once

namespace Qor::Character {

class CharacterFist {
public:
    virtual ~CharacterFist() = default;
    // Hurts for its active time from now.
    virtual void ActiveFist() = 0;
    // Switches the fist on or off at once.
    virtual void SetFistActive(bool active) = 0;
};

}  // namespace Qor::Character
