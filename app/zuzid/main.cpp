// zuzid: the game client.
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "AppOptions.h"
#include "HeadlessRun.h"

int main(int argc, char** argv) {
    AppOptions options;
    if (auto exitCode = ParseAppOptions(argc, argv, options)) return *exitCode;
    spdlog::set_default_logger(spdlog::stderr_color_mt("zuzid"));
    spdlog::set_level(options.logLevel);
    if (!options.headless) {
        // The window front end is not built yet: its place is taken by the match it will show.
        spdlog::info("the game window will open here; until the window front end lands, zuzid plays its "
                     "default match headless: the player and bots on the embedded room service");
        if (options.players == 0) options.players = kDefaultMatchPlayers;
    }
    return RunHeadless(options);
}
