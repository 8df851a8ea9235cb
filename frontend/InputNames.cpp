/*
 * Translates between input codes and the names used in settings, through one table each for keys,
 * mouse buttons and gamepad buttons. Both directions search the same table from the front, so a
 * name written for a listed code reads back as that code. The tables are separate because names
 * repeat: "Left" is an arrow key in one and a mouse button in another.
 */
#include "frontend/InputNames.h"

#include <utility>
#include <vector>

namespace Frontend {

namespace {

using Engine::GamepadButton;
using Engine::KeyCode;
using Engine::MouseButton;

// Letters, digits and function keys are worked out by counting, the rest are listed by hand.
std::vector<std::pair<KeyCode, std::string>> BuildKeyNames() {
    std::vector<std::pair<KeyCode, std::string>> names;
    // Relies on KeyCode numbering A to Z without gaps, as the loops below do for Alpha0 to Alpha9
    // and F1 to F12. With i = 22 this pairs A + 22 with "W".
    for (int i = 0; i < 26; ++i)
        names.emplace_back(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i),
                           std::string(1, static_cast<char>('A' + i)));
    for (int i = 0; i < 10; ++i)
        names.emplace_back(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i),
                           std::string(1, static_cast<char>('0' + i)));
    for (int i = 0; i < 12; ++i) {
        std::string name = "F";
        // The names count from 1: i = 0 is F1, i = 11 is F12.
        name += std::to_string(i + 1);
        names.emplace_back(static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i), std::move(name));
    }
    const std::pair<KeyCode, const char*> named[] = {
        {KeyCode::Space, "Space"},
        {KeyCode::Return, "Return"},
        {KeyCode::KeypadEnter, "KeypadEnter"},
        {KeyCode::Escape, "Escape"},
        {KeyCode::Backspace, "Backspace"},
        {KeyCode::Delete, "Delete"},
        {KeyCode::Tab, "Tab"},
        {KeyCode::LeftArrow, "Left"},
        {KeyCode::RightArrow, "Right"},
        {KeyCode::UpArrow, "Up"},
        {KeyCode::DownArrow, "Down"},
        {KeyCode::Home, "Home"},
        {KeyCode::End, "End"},
        {KeyCode::LeftShift, "LeftShift"},
        {KeyCode::RightShift, "RightShift"},
        {KeyCode::LeftControl, "LeftControl"},
        {KeyCode::RightControl, "RightControl"},
        {KeyCode::LeftAlt, "LeftAlt"},
        {KeyCode::RightAlt, "RightAlt"},
    };
    for (const auto& [key, name] : named) names.emplace_back(key, name);
    return names;
}

// Built at the first call and kept until the program ends, so the reference stays valid.
const std::vector<std::pair<KeyCode, std::string>>& KeyNames() {
    static const auto names = BuildKeyNames();
    return names;
}

const std::pair<MouseButton, const char*> kMouseNames[] = {
    {MouseButton::Left, "Left"}, {MouseButton::Right, "Right"}, {MouseButton::Middle, "Middle"}};

const std::pair<GamepadButton, const char*> kPadNames[] = {
    {GamepadButton::South, "South"},
    {GamepadButton::East, "East"},
    {GamepadButton::West, "West"},
    {GamepadButton::North, "North"},
    {GamepadButton::LeftShoulder, "LeftShoulder"},
    {GamepadButton::RightShoulder, "RightShoulder"},
    {GamepadButton::Back, "Back"},
    {GamepadButton::Start, "Start"},
    {GamepadButton::LeftStick, "LeftStick"},
    {GamepadButton::RightStick, "RightStick"},
    {GamepadButton::DpadUp, "DpadUp"},
    {GamepadButton::DpadDown, "DpadDown"},
    {GamepadButton::DpadLeft, "DpadLeft"},
    {GamepadButton::DpadRight, "DpadRight"},
};

// A code missing from the table gives "?", which no table holds as a name, so it does not read
// back as a code.
template <class Table, class Code>
std::string NameIn(const Table& table, Code code) {
    for (const auto& [c, name] : table)
        if (c == code) return name;
    return "?";
}

// Code comes first among the template parameters because it cannot be deduced from the arguments
// and the callers name it. The comparison is exact and minds the case: "W" is found, "w" gives
// nullopt.
template <class Code, class Table>
std::optional<Code> CodeIn(const Table& table, std::string_view name) {
    for (const auto& [c, n] : table)
        if (n == name) return c;
    return std::nullopt;
}

}  // namespace

std::string KeyName(KeyCode key) { return NameIn(KeyNames(), key); }
std::optional<KeyCode> KeyNamed(std::string_view name) { return CodeIn<KeyCode>(KeyNames(), name); }
std::string MouseButtonName(MouseButton button) { return NameIn(kMouseNames, button); }
std::optional<MouseButton> MouseButtonNamed(std::string_view name) {
    return CodeIn<MouseButton>(kMouseNames, name);
}
std::string GamepadButtonName(GamepadButton button) { return NameIn(kPadNames, button); }
std::optional<GamepadButton> GamepadButtonNamed(std::string_view name) {
    return CodeIn<GamepadButton>(kPadNames, name);
}

}  // namespace Frontend
