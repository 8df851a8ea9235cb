/*
 * Reads the axes and the jump button from the world's virtual input. InControl masks what the
 * walker gets, not the shared flag, which Update keeps following.
 */
#include "characters/JoystickInput.h"

#include "platform/core/World.h"
#include "platform/kits/touch/VirtualInput.h"

namespace Qor::Character {

namespace {
struct JumpRequest {
    bool isJump = false;
};
}  // namespace

bool JoystickInput::isJump() { return Engine::World::Current().Local<JumpRequest>().isJump; }

void JoystickInput::SetJump(bool jump) { Engine::World::Current().Local<JumpRequest>().isJump = jump; }

float JoystickInput::Axis(const std::string& name) const {
    return InControl ? world().Local<Engine::VirtualInput>().GetAxis(name) : 0.0f;
}

float JoystickInput::HorizontalMove() { return Axis(HorizontalName); }

float JoystickInput::VerticalMove() { return Axis(VerticalName); }

bool JoystickInput::JumpPressed() { return InControl && isJump(); }

void JoystickInput::Update() {
    const auto& input = world().Local<Engine::VirtualInput>();
    if (input.GetButtonDown(JumpButton)) SetJump(true);
    // Tested after the press, so a tap that goes down and up within one frame ends lowered.
    if (input.GetButtonUp(JumpButton)) SetJump(false);
}

}  // namespace Qor::Character
