/*
 * Fills the default tables an input router starts from, and leaves the dead zone and the mouse
 * settings at the struct's own initial values.
 */
#include "platform/kits/touch/InputBindings.h"

namespace Engine {

InputBindings InputBindings::Defaults() {
    InputBindings b;
    // Opposite keys carry opposite values: W with S sums to 0, while W with UpArrow sums to 2,
    // which the router clamps to 1.
    b.keyAxes = {
        {KeyCode::W, kAxisVertical, 1.0f},    {KeyCode::UpArrow, kAxisVertical, 1.0f},
        {KeyCode::S, kAxisVertical, -1.0f},   {KeyCode::DownArrow, kAxisVertical, -1.0f},
        {KeyCode::D, kAxisHorizontal, 1.0f},  {KeyCode::RightArrow, kAxisHorizontal, 1.0f},
        {KeyCode::A, kAxisHorizontal, -1.0f}, {KeyCode::LeftArrow, kAxisHorizontal, -1.0f},
    };
    b.keyButtons = {{KeyCode::Space, "Jump"}};
    // A full right-stick tilt turns the view like 600 screen points of mouse movement a second.
    b.gamepadAxes = {
        {GamepadAxis::LeftX, kAxisHorizontal, 1.0f, false},
        {GamepadAxis::LeftY, kAxisVertical, 1.0f, false},
        {GamepadAxis::RightX, kAxisLookHorizontal, 600.0f, true},
        {GamepadAxis::RightY, kAxisLookVertical, 600.0f, true},
    };
    b.gamepadButtons = {{GamepadButton::South, "Jump"}};
    return b;
}

}  // namespace Engine
