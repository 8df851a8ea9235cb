// Where the window pushes the player's input for one world. Presses, touches, the wheel and typed
// text go to the interface first (EventSystem); keys go to the focused text field if there is one
// (the key that ends its edit included), and otherwise, like the gamepad and the mouse's movement, to the virtual axes and buttons through
// the bindings. Positions are screen points (y up); the left mouse button is the mouse pointer.
// The mouse turns the view while mouse look is on (the window captured the pointer) or while the
// right button is held.
#pragma once

#include <map>
#include <set>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/kits/touch/InputBindings.h"
#include "platform/kits/touch/InputCodes.h"
#include "platform/ui/KeyCode.h"

namespace Engine {

class EventSystem;
class VirtualInput;
class World;

class InputRouter {
public:
    explicit InputRouter(World& world);

    InputBindings& bindings() { return bindings_; }

    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void TextInput(std::string_view utf8);

    void MouseMove(Vector2 position, Vector2 delta);
    void MouseButtonChanged(MouseButton button, bool down, Vector2 position);
    void MouseWheel(Vector2 position, Vector2 delta);
    bool mouseLook() const { return mouseLook_; }
    void SetMouseLook(bool on) { mouseLook_ = on; }

    void GamepadStick(GamepadAxis stick, float value);
    void GamepadButtonChanged(GamepadButton pad, bool down);

    void TouchDown(int finger, Vector2 position);
    void TouchMove(int finger, Vector2 position);
    void TouchUp(int finger, Vector2 position);
    void TouchCancel(int finger);

    // Releases every key, button and stick (the window lost the focus).
    void FocusLost();

private:
    void UpdateKeyAxes();

    World* world_;
    EventSystem* events_;
    VirtualInput* input_;
    InputBindings bindings_ = InputBindings::Defaults();
    std::set<KeyCode> held_;  // keys down that feed the controls
    bool mouseLook_ = false;
    bool rightHeld_ = false;
};

}  // namespace Engine
