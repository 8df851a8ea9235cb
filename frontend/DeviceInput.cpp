/*
 * Translates SDL events into the engine's input calls. Handle sorts each event by type; the
 * helpers at the top map SDL codes to engine codes, and codes without a counterpart are dropped.
 * Most input goes to the router, but while the window holds the pointer captured, mouse buttons
 * drive virtual buttons instead and typed text is ignored. Capture switches between the two modes
 * and keeps the window, the router's mouse look and the bound buttons in step.
 */
#include "frontend/DeviceInput.h"

#include <algorithm>
#include <optional>
#include <string>

#include <SDL.h>

#include "frontend/Window.h"
#include "platform/core/World.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/ui/EventSystem.h"

namespace Frontend {

namespace {

using Engine::GamepadAxis;
using Engine::GamepadButton;
using Engine::KeyCode;

// Works from scancodes, which name a key's position on the keyboard, so the result does not change
// with the user's layout.
std::optional<KeyCode> KeyOf(SDL_Scancode s) {
    // SDL numbers the letters consecutively, so the offset carries over: SDL_SCANCODE_C is 2 past
    // A and gives KeyCode::A + 2. The engine's codes must be consecutive in the same way.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    // Covers 1 to 9 only, because SDL places 0 after 9; the switch below handles 0 by itself.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_DELETE: return KeyCode::Delete;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_HOME: return KeyCode::Home;
        case SDL_SCANCODE_END: return KeyCode::End;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        default: return std::nullopt;
    }
}

std::optional<Engine::MouseButton> MouseOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return Engine::MouseButton::Left;
        case SDL_BUTTON_RIGHT: return Engine::MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return Engine::MouseButton::Middle;
        default: return std::nullopt;
    }
}

std::optional<GamepadAxis> AxisOf(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
        default: return std::nullopt;
    }
}

// SDL names the face buttons by their Xbox letters, the engine by their place on the pad, so A
// becomes South.
std::optional<GamepadButton> PadButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
        default: return std::nullopt;
    }
}

// Names the mouse button as the source of a virtual press. Press and release must pass the same
// text, so both build it here.
std::string MouseSource(Engine::MouseButton b) { return "mouse:" + std::to_string(static_cast<int>(b)); }

}  // namespace

DeviceInput::DeviceInput(Engine::World& world, Window& window, const Settings& settings)
    : world_(&world), window_(&window), router_(world), mouseButtons_(settings.mouseButtons) {
    router_.bindings() = settings.bindings;
    SDL_StartTextInput();
    // Opens the pads that are already connected. If SDL also announces one of them with an added
    // event, PadAdded notices the duplicate.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) PadAdded(i);
}

// The pads in the map are owned here and must be closed while SDL is still running.
DeviceInput::~DeviceInput() {
    for (const auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// SDL counts y down from the top edge, the engine up from the bottom: in a window 720 high, y =
// 700 becomes 20.
Engine::Vector2 DeviceInput::ScreenPoint(int x, int y) const {
    return {static_cast<float>(x), static_cast<float>(window_->height() - y)};
}

void DeviceInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: Key(e, true); break;
        case SDL_KEYUP: Key(e, false); break;
        case SDL_TEXTINPUT:
            // While the pointer is captured the keys steer the game, so the characters they
            // produce are not passed on as typing.
            if (!window_->pointerCaptured()) router_.TextInput(e.text.text);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: Touch(e); break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a touch, already seen as one
            // The movement is flipped like the position: 5 pixels upwards arrive as yrel -5 and
            // are passed on as +5.
            router_.MouseMove(ScreenPoint(e.motion.x, e.motion.y),
                              {static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) MouseButton(e, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            // The pointer position is asked for separately, since only the scroll amounts are read
            // from the wheel event.
            SDL_GetMouseState(&x, &y);
            router_.MouseWheel(ScreenPoint(x, y),
                               {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (const auto axis = AxisOf(e.caxis.axis)) {
                // SDL reports -32768 to 32767, so full positive deflection gives exactly 1 and the
                // lowest value falls a hair below -1.
                float v = static_cast<float>(e.caxis.value) / 32767.0f;
                if (*axis == GamepadAxis::LeftY || *axis == GamepadAxis::RightY) v = -v;  // up is positive
                router_.GamepadStick(*axis, v);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto pad = PadButtonOf(e.cbutton.button))
                router_.GamepadButtonChanged(*pad, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        // The two device events use the same field differently: here it is a device index, on
        // removal it is an instance id.
        case SDL_CONTROLLERDEVICEADDED: PadAdded(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: PadRemoved(e.cdevice.which); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The pointer is given back first, which also releases the bound virtual buttons;
                // the router then hears of the lost focus.
                Capture(false);
                router_.FocusLost();
            }
            break;
        default: break;
    }
}

void DeviceInput::Key(const SDL_Event& e, bool down) {
    const auto key = KeyOf(e.key.keysym.scancode);
    if (!key) return;
    // Escape gives the pointer back and goes on to its binding (the leave confirmation, which the
    // freed pointer then answers).
    if (down && *key == KeyCode::Escape) Capture(false);
    // Repeats that SDL sends for a held key are passed on as further KeyDown calls.
    if (down)
        router_.KeyDown(*key);
    else
        router_.KeyUp(*key);
}

// Frees a captured pointer once something in the interface has the focus. Without this, Handle
// would keep discarding the text meant for it.
void DeviceInput::GivePointerToTyping() {
    if (window_->pointerCaptured() && world_->Local<Engine::EventSystem>().focused()) Capture(false);
}

void DeviceInput::Touch(const SDL_Event& e) {
    // SDL gives finger positions as fractions of the window with y downwards: y = 0.25 in a window
    // 800 high becomes 600.
    const Engine::Vector2 at{e.tfinger.x * static_cast<float>(window_->width()),
                             (1.0f - e.tfinger.y) * static_cast<float>(window_->height())};
    // Fingers are numbered from 0 in the order they touch; a number is free again once lifted.
    auto it = fingers_.find(e.tfinger.fingerId);
    if (e.type == SDL_FINGERDOWN && it == fingers_.end()) {
        int number = 0;
        // One above the highest number in use, so no two held fingers share one: with 0 and 2
        // down, the next finger gets 3.
        for (const auto& [id, n] : fingers_) number = std::max(number, n + 1);
        it = fingers_.emplace(e.tfinger.fingerId, number).first;
        router_.TouchDown(it->second, at);
        return;
    }
    // A move or lift of a finger whose touch was not recorded has no number to report, so it is
    // ignored.
    if (it == fingers_.end()) return;
    if (e.type == SDL_FINGERMOTION) {
        router_.TouchMove(it->second, at);
        return;
    }
    router_.TouchUp(it->second, at);
    // Erased only after TouchUp, which still needs the number stored in the entry.
    fingers_.erase(it);
}

void DeviceInput::MouseButton(const SDL_Event& e, bool down) {
    const auto button = MouseOf(e.button.button);
    if (!button) return;
    if (window_->pointerCaptured()) {
        // Makes this input's world the current one while its virtual buttons change.
        Engine::World::Scope scope(*world_);
        auto& input = world_->Local<Engine::VirtualInput>();
        // There is no early exit, so one mouse button may drive several virtual buttons.
        for (const MouseButtonBinding& b : mouseButtons_) {
            if (b.mouse != *button) continue;
            if (down)
                input.PressButton(b.button, MouseSource(*button));
            else
                input.ReleaseButton(b.button, MouseSource(*button));
        }
        return;
    }
    const Engine::Vector2 at = ScreenPoint(e.button.x, e.button.y);
    // Asked before the router sees the click, because handling the click may change what lies
    // under the pointer.
    const bool onInterface = world_->Local<Engine::EventSystem>().HandlerAt(at) != nullptr;
    router_.MouseButtonChanged(*button, down, at);
    // A left press beside the interface takes the pointer for looking around; a press on an
    // interface element leaves it free.
    if (down && *button == Engine::MouseButton::Left && !onInterface) Capture(true);
}

void DeviceInput::Capture(bool captured) {
    // A repeated request ends here, so the bound buttons are released only on a real change.
    if (captured == window_->pointerCaptured()) return;
    window_->CapturePointer(captured);
    // Reads the state back from the window instead of using the argument, so mouse look follows
    // what the window actually did.
    router_.SetMouseLook(window_->pointerCaptured());
    // Once the pointer is free, a button's release goes to the router instead of the virtual
    // buttons, so a held one would stay pressed.
    if (!captured) ReleaseMouseButtons();
}

// Releases each bound button whether or not it is held, so no record of pressed buttons is needed.
void DeviceInput::ReleaseMouseButtons() {
    Engine::World::Scope scope(*world_);
    auto& input = world_->Local<Engine::VirtualInput>();
    for (const MouseButtonBinding& b : mouseButtons_) input.ReleaseButton(b.button, MouseSource(b.mouse));
}

// A device index is valid only for opening; the pad is stored under its instance id, which stays
// the same while it is connected and is what the removal event carries.
void DeviceInput::PadAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL counts repeated opens of one pad, so this close undoes only the extra open and the
    // stored handle stays valid.
    if (!pads_.emplace(id, pad).second) SDL_GameControllerClose(pad);  // already open
}

void DeviceInput::PadRemoved(int instanceId) {
    const auto it = pads_.find(instanceId);
    // Nothing was opened for this id, so there is nothing to close or let go.
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    // What the unplugged pad held is let go.
    for (int a = 0; a <= static_cast<int>(GamepadAxis::RightTrigger); ++a)
        router_.GamepadStick(static_cast<GamepadAxis>(a), 0.0f);
    // The router calls carry no pad id, so the buttons are released by number, from 0 up to
    // DpadRight. A button numbered above that would not be covered.
    for (int b = 0; b <= static_cast<int>(GamepadButton::DpadRight); ++b)
        router_.GamepadButtonChanged(static_cast<GamepadButton>(b), false);
}

}  // namespace Frontend
