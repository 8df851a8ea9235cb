// The axis names every control uses by default, and the mouse and gamepad inputs the window
// reports (gamepad sticks from -1 to 1 with up and right positive).
#pragma once

namespace Engine {

inline constexpr const char* kAxisHorizontal = "Horizontal";
inline constexpr const char* kAxisVertical = "Vertical";
inline constexpr const char* kAxisLookHorizontal = "LookHorizontal";
inline constexpr const char* kAxisLookVertical = "LookVertical";

enum class MouseButton { Left, Right, Middle };

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

// clang-format off
enum class GamepadButton {
    South, East, West, North,
    LeftShoulder, RightShoulder, Back, Start, LeftStick, RightStick,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};
// clang-format on

}  // namespace Engine
