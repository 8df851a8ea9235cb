/*
 * Turns raw window input into calls on two objects local to the world: the event system for
 * pointers, the wheel and text, and the virtual input for axes and buttons. Keys are offered to
 * the event system first and reach the bindings only if it leaves them. What is held is stored
 * under a source string, so a release must build the same string as its press did.
 */
#include "platform/kits/touch/InputRouter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/World.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/ui/EventSystem.h"

namespace Engine {

namespace {
constexpr std::string_view kKeyboard = "keyboard";
// The prefixes keep equal numbers of different devices apart: South is "pad:0", so letting go of
// it does not release a button that "key:0" still holds.
std::string KeySource(KeyCode key) { return "key:" + std::to_string(static_cast<int>(key)); }
std::string PadSource(GamepadButton b) { return "pad:" + std::to_string(static_cast<int>(b)); }
std::string StickSource(GamepadAxis a) { return "stick:" + std::to_string(static_cast<int>(a)); }
}  // namespace

InputRouter::InputRouter(World& world)
    : world_(&world), events_(&world.Local<EventSystem>()), input_(&world.Local<VirtualInput>()) {}

void InputRouter::KeyDown(KeyCode key) {
    World::Scope scope(*world_);
    // Typing: the letters are text, not controls; nor is the key that ended the edit (Enter, Escape).
    if (events_->KeyDown(key) || events_->focused()) return;
    if (!held_.insert(key).second) return;  // key repeat
    for (const auto& b : bindings_.keyButtons)
        if (b.key == key) input_->PressButton(b.button, KeySource(key));
    UpdateKeyAxes();
}

void InputRouter::KeyUp(KeyCode key) {
    World::Scope scope(*world_);
    // A key that went to the interface on its way down is not in held_, so its release stops here.
    // One pressed before a text field took the focus is still released.
    if (held_.erase(key) == 0) return;
    for (const auto& b : bindings_.keyButtons)
        if (b.key == key) input_->ReleaseButton(b.button, KeySource(key));
    UpdateKeyAxes();
}

void InputRouter::UpdateKeyAxes() {
    std::map<std::string, float> sums;
    // An axis gets an entry even when none of its keys is held, so that a sum of 0 is sent and
    // takes the keyboard's old level out.
    for (const auto& b : bindings_.keyAxes) sums[b.axis] += held_.count(b.key) ? b.value : 0.0f;
    for (const auto& [axis, sum] : sums) input_->SetAxisLevel(kKeyboard, axis, std::clamp(sum, -1.0f, 1.0f));
}

void InputRouter::TextInput(std::string_view utf8) { events_->TextInput(utf8); }

void InputRouter::MouseMove(Vector2 position, Vector2 delta) {
    World::Scope scope(*world_);
    // A pressed mouse pointer belongs to the interface, so its movement must not turn the view as
    // well. The state is read before the move is passed on.
    const bool dragging = events_->IsPointerPressed(kMousePointerId);
    events_->PointerMove(kMousePointerId, position);
    if (dragging || !(mouseLook_ || rightHeld_)) return;
    input_->AddAxisMotion(bindings_.mouseLookHorizontal, delta.x * bindings_.mouseLookScale);
    input_->AddAxisMotion(bindings_.mouseLookVertical, delta.y * bindings_.mouseLookScale);
}

void InputRouter::MouseButtonChanged(MouseButton button, bool down, Vector2 position) {
    if (button == MouseButton::Right) rightHeld_ = down;
    if (button != MouseButton::Left) return;
    if (down)
        events_->PointerDown(kMousePointerId, position);
    else
        events_->PointerUp(kMousePointerId, position);
}

void InputRouter::MouseWheel(Vector2 position, Vector2 delta) { events_->Scroll(position, delta); }

void InputRouter::GamepadStick(GamepadAxis stick, float value) {
    // NaN would pass both the clamp and the dead zone test, so it is dropped and the stick keeps
    // its last value.
    if (std::isnan(value)) return;
    value = std::clamp(value, -1.0f, 1.0f);
    // Tilts past the dead zone are not rescaled: with 0.15, a tilt of 0.1 becomes 0 and 0.2 stays
    // 0.2. The 0 is still sent on, which clears the stick's source.
    if (std::fabs(value) < bindings_.gamepadDeadZone) value = 0.0f;
    for (const auto& b : bindings_.gamepadAxes) {
        if (b.stick != stick) continue;
        if (b.rate)
            input_->SetAxisRate(StickSource(stick), b.axis, value * b.scale);
        else
            input_->SetAxisLevel(StickSource(stick), b.axis, value * b.scale);
    }
}

void InputRouter::GamepadButtonChanged(GamepadButton pad, bool down) {
    World::Scope scope(*world_);
    for (const auto& b : bindings_.gamepadButtons) {
        if (b.pad != pad) continue;
        if (down)
            input_->PressButton(b.button, PadSource(pad));
        else
            input_->ReleaseButton(b.button, PadSource(pad));
    }
}

void InputRouter::TouchDown(int finger, Vector2 position) {
    // A negative finger number is treated as finger 0, here and in the other touch methods.
    events_->PointerDown(std::max(0, finger), position);
}
void InputRouter::TouchMove(int finger, Vector2 position) {
    events_->PointerMove(std::max(0, finger), position);
}
void InputRouter::TouchUp(int finger, Vector2 position) { events_->PointerUp(std::max(0, finger), position); }
void InputRouter::TouchCancel(int finger) { events_->CancelPointer(std::max(0, finger)); }

void InputRouter::FocusLost() {
    World::Scope scope(*world_);
    events_->CancelAllPointers();
    // Once forgotten, a key's late release is ignored and its next press is not mistaken for a
    // repeat.
    held_.clear();
    rightHeld_ = false;
    input_->ReleaseAll();
}

}  // namespace Engine
