// A surveillance console as a character uses it: the console within reach of the local character.
#pragma once

namespace Qor::Character {

class CharacterConsole {
public:
    virtual ~CharacterConsole() = default;
    // Opens the console's camera.
    virtual void UseCamera() = 0;
    // Steps the open view to the next camera (the attack button while watching).
    virtual void ChangeCamera() = 0;
    // Closes the surveillance view (the watch ends).
    virtual void CloseCamera() = 0;
};

}  // namespace Qor::Character
