// Feeds the keyboard, the mouse, touch screens and SDL game controllers (plugged in or out at any
// time) into the touch kit's InputRouter of one world, so game code reads one set of virtual axes
// and buttons. A click on the picture where the interface has nothing captures the pointer for mouse look;
// while captured the mouse buttons press their bound buttons (the left one attacks); Escape (which
// also presses its bound button, "Leave"), leaving the window, or a text field taking the typing
// gives the pointer back.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "frontend/Settings.h"
#include "platform/kits/touch/InputRouter.h"

union SDL_Event;
struct _SDL_GameController;

namespace Engine {
class World;
}

namespace Frontend {

class Window;

class DeviceInput {
public:
    DeviceInput(Engine::World& world, Window& window, const Settings& settings);
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    void Handle(const SDL_Event& event);
    // Before each frame's events: a text field that took the focus (the chat key) gets the keys
    // and the pointer.
    void GivePointerToTyping();

private:
    void Key(const SDL_Event& event, bool down);
    void MouseButton(const SDL_Event& event, bool down);
    void Touch(const SDL_Event& event);
    void Capture(bool captured);
    void ReleaseMouseButtons();
    void PadAdded(int deviceIndex);
    void PadRemoved(int instanceId);
    Engine::Vector2 ScreenPoint(int x, int y) const;

    Engine::World* world_;
    Window* window_;
    Engine::InputRouter router_;
    std::vector<MouseButtonBinding> mouseButtons_;
    std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
    std::map<std::int64_t, int> fingers_;       // SDL's finger id to the router's finger number
};

}  // namespace Frontend
