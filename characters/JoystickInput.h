// The walking input of the local character: the movement axes of the controls and the jump request.
// The jump request flag belongs to the world (one per client): this adapter raises it when the
// virtual button "Jump" goes down (the touch button, Space, the gamepad's south button) and lowers it
// when it comes up; the match window also lowers it. Switched off, the walker takes no input from it.
#pragma once

#include <string>

#include "platform/kits/movement/CharacterInput.h"

namespace Qor::Character {

class JoystickInput final : public Engine::CharacterInput {
public:
    static constexpr const char* JumpButton = "Jump";

    explicit JoystickInput(Engine::GameObject& owner) : CharacterInput(owner) {}

    // The current world's jump request.
    static bool isJump();
    static void SetJump(bool jump);

    float HorizontalMove() override;
    float VerticalMove() override;
    bool JumpPressed() override;

    void Update() override;

    std::string HorizontalName = "Horizontal";
    std::string VerticalName = "Vertical";
    bool InControl = true;

private:
    float Axis(const std::string& name) const;
};

}  // namespace Qor::Character
