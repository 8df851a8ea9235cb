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
    if (!options.headless)
        spdlog::info("no window front end in this build yet: running headless (the window will open here)");
    return RunHeadless(options);
}
