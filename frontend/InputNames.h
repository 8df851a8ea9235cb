// The names keys, mouse buttons and gamepad buttons have in the settings file ("W", "Space",
// "Left", "South").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/kits/touch/InputCodes.h"
#include "platform/ui/KeyCode.h"

namespace Frontend {

std::string KeyName(Engine::KeyCode key);
std::optional<Engine::KeyCode> KeyNamed(std::string_view name);
std::string MouseButtonName(Engine::MouseButton button);
std::optional<Engine::MouseButton> MouseButtonNamed(std::string_view name);
std::string GamepadButtonName(Engine::GamepadButton button);
std::optional<Engine::GamepadButton> GamepadButtonNamed(std::string_view name);

}  // namespace Frontend
