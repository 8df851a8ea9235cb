// The command-line options of the window: full screen or a window of a size, and a screenshot
// after a number of frames.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace CLI {
class App;
}

struct WindowOptions {
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    std::string screenshot;  // PNG file written after --frames frames, then zuzid exits; empty: none
};

// Width and height of a "WxH" text (each 320 to 16384); nothing when it is not one.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text);

void AddWindowOptions(CLI::App& cli, WindowOptions& options);
