#include "HeadlessRun.h"

#include <iostream>

#include <spdlog/spdlog.h>

#include "platform/core/World.h"
#include "platform/os/DeviceLanguage.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PlayerPrefs.h"
#include "profile/ZLUserDataController.h"

namespace {

// The player's own world: device language from the locale, profile from the data directory.
void SetUpPlayerWorld(Engine::World& world, const AppOptions& options) {
    world.app().systemLanguage = Engine::SystemLanguageFromEnvironment();
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? Engine::DataDirectoryFromEnvironment() : std::filesystem::path(options.dataDir);
    world.app().persistentDataPath = dataDir.string();
    if (dataDir.empty()) {
        spdlog::warn("no data directory (neither XDG_DATA_HOME nor HOME is set): the profile is kept in memory");
        return;
    }
    world.Local<Engine::PlayerPrefs>().OpenFileStore(dataDir);
}

}  // namespace

int RunHeadless(const AppOptions& options) {
    Engine::World world({.name = "player", .seed = options.seed});
    Engine::World::Scope scope(world);
    SetUpPlayerWorld(world, options);
    std::cout << "nickname: " << ZLUserDataController::GetNickName() << "\n";
    for (int i = 0; i < options.frames; ++i) world.Step(1.0f / 60.0f);
    std::cout << "stepped " << world.time().frameCount << " frames\n";
    return 0;
}
