// A surveillance console as a character uses it: the console within reach of the local character.
#pragma once

namespace Qor::Character {

class CharacterConsole {
public:
    virtual ~CharacterConsole() = default;
    // Opens the console's camera.
    virtual void UseCamera() = 0;
};

}  // namespace Qor::Character
