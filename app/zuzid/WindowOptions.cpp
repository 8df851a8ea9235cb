/*
 * Fills a WindowOptions from the command line. ParseWindowSize serves --windowed twice: the check
 * turns its refusal into an error message, and the option's function then stores the size it
 * accepts. That function keeps a reference to the options, so they must live until parsing is
 * done.
 */
#include "WindowOptions.h"

#include <CLI/CLI.hpp>

namespace {

constexpr int kSmallest = 320;
constexpr int kLargest = 16384;

}  // namespace

std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    const auto x = text.find('x');
    // Each side must have 1 to 5 characters, which keeps std::stoi below at most 99999. In
    // "1280x720" x is 4, leaving 8 - 4 - 1 = 3 for the height.
    if (x == std::string::npos || x == 0 || x + 1 == text.size() || x > 5 || text.size() - x - 1 > 5)
        return std::nullopt;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    // std::stoi alone would take a leading space or sign and stop quietly at trailing text,
    // reading "720x2" as 720.
    if (w.find_first_not_of("0123456789") != std::string::npos ||
        h.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int width = std::stoi(w), height = std::stoi(h);
    if (width < kSmallest || height < kSmallest || width > kLargest || height > kLargest) return std::nullopt;
    return std::pair{width, height};
}

void AddWindowOptions(CLI::App& cli, WindowOptions& options) {
    auto* fullscreen = cli.add_flag("--fullscreen", options.fullscreen, "Open the game full screen");
    cli.add_option_function<std::string>(
           "--windowed",
           [&options](const std::string& text) {
               const auto size = ParseWindowSize(text);
               // Dereferenced without a test because the check below runs first and stops the
               // parse on a bad size.
               options.width = size->first;
               options.height = size->second;
           },
           "Open the game in a window of WxH points (default 1280x720)")
        ->check([](const std::string& text) -> std::string {
            return ParseWindowSize(text) ? std::string()
                                         : "--windowed must be WxH, each 320 to 16384, not " + text;
        })
        ->excludes(fullscreen);
    cli.add_option("--screenshot", options.screenshot,
                   "Write the window's picture after --frames frames to this PNG file, then exit");
}
