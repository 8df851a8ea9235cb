#include "HeadlessRun.h"

#include <iostream>

#include "platform/core/World.h"

int RunHeadless(const AppOptions& options) {
    Engine::World world({.name = "player", .seed = options.seed});
    for (int i = 0; i < options.frames; ++i) world.Step(1.0f / 60.0f);
    std::cout << "stepped " << world.time().frameCount << " frames\n";
    return 0;
}
