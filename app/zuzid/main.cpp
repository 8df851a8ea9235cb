// zuzid: the game client.
#include <iostream>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "AppOptions.h"
#include "HeadlessRun.h"
#include "WindowRun.h"

// Chooses between the window and the headless run; a window that cannot open falls through to the
// headless one.
int main(int argc, char** argv) {
    AppOptions options;
    if (auto exitCode = ParseAppOptions(argc, argv, options)) return *exitCode;
    // Logs go to stderr, which keeps them apart from the match events printed on stdout.
    spdlog::set_default_logger(spdlog::stderr_color_mt("zuzid"));
    spdlog::set_level(options.logLevel);
    if (!options.headless && options.matches == 0) {
        if (const auto exitCode = RunWindowed(options)) return *exitCode;
        if (!options.window.screenshot.empty()) {
            std::cerr << "no screenshot without a window\n";
            return 1;
        }
        // Zero players meant opening on the main menu; the headless run is given the room's count
        // instead.
        if (options.players == 0) options.players = RoomPlayers(options);
    } else {
        spdlog::info("--headless: no window");
    }
    return RunHeadless(options);
}
