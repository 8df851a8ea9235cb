// The player's settings of the window: which keys, mouse and gamepad buttons feed which virtual
// axes and buttons, and how fast the mouse turns the view. Kept as JSON in
// $XDG_CONFIG_HOME/zuzid/settings.json (or ~/.config/zuzid/), written with the defaults when there
// is none; a file that cannot be read is reported and the defaults are used (the file is left as
// it is, for the player to mend).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kits/touch/InputBindings.h"

namespace Frontend {

struct MouseButtonBinding {
    Engine::MouseButton mouse;
    std::string button;  // pressed while the pointer is captured for mouse look
};

struct Settings {
    Engine::InputBindings bindings;  // its mouseLookScale is the mouse sensitivity
    std::vector<MouseButtonBinding> mouseButtons;

    // WASD and the arrows move, mouse look, Space jumps, the left button attacks, E uses, F picks
    // up, G drops, T or Enter opens the chat; the gamepad's sticks move and look, South jumps,
    // the right shoulder attacks, West uses, North picks up, East drops, Start opens the chat.
    static Settings Defaults();
    // The settings file's place; empty when neither XDG_CONFIG_HOME nor HOME is set.
    static std::filesystem::path DefaultFile();
    // Reads the file, or writes it with the defaults when it does not exist. `problem` is empty,
    // or says in one line what was wrong (the defaults are then returned).
    static Settings Load(const std::filesystem::path& file, std::string& problem);

    std::string ToJson() const;
    // Throws std::runtime_error naming the first bad entry.
    static Settings FromJson(const std::string& text);
};

}  // namespace Frontend
