// Which keys, gamepad sticks and buttons feed which virtual axes and buttons, and how the mouse
// turns the view. The defaults: WASD and the arrows move, Space and the gamepad's south button
// jump, the left stick moves, the right stick and the mouse look.
#pragma once

#include <string>
#include <vector>

#include "platform/kits/touch/InputCodes.h"
#include "platform/ui/KeyCode.h"

namespace Engine {

struct KeyAxisBinding {
    KeyCode key;
    std::string axis;
    float value;  // while held; held keys of one axis add up, within -1..1
};

struct KeyButtonBinding {
    KeyCode key;
    std::string button;
};

struct GamepadAxisBinding {
    GamepadAxis stick;
    std::string axis;
    float scale = 1.0f;
    // True: the tilt is a speed (axis units per second), as for turning the view.
    bool rate = false;
};

struct GamepadButtonBinding {
    GamepadButton pad;
    std::string button;
};

struct InputBindings {
    std::vector<KeyAxisBinding> keyAxes;
    std::vector<KeyButtonBinding> keyButtons;
    std::vector<GamepadAxisBinding> gamepadAxes;
    std::vector<GamepadButtonBinding> gamepadButtons;
    float gamepadDeadZone = 0.15f;  // tilts below this read as 0
    // Look axis units per screen point the mouse moves.
    float mouseLookScale = 1.0f;
    std::string mouseLookHorizontal = kAxisLookHorizontal;
    std::string mouseLookVertical = kAxisLookVertical;

    static InputBindings Defaults();
};

}  // namespace Engine
