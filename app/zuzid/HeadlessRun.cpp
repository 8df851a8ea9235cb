#include "HeadlessRun.h"

#include <fstream>
#include <iostream>

#include <spdlog/spdlog.h>

#include "HeadlessMatch.h"
#include "MatchSeries.h"
#include "content/MainScene.h"
#include "platform/core/World.h"
#include "platform/os/DeviceLanguage.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/text/TerminalText.h"
#include "platform/ui/Text.h"
#include "profile/LanguageSetting.h"
#include "profile/ZLUserDataController.h"

namespace {

// The player's profile folder; empty when there is none (the profile is then kept in memory).
std::filesystem::path PlayerDataDir(const AppOptions& options) {
    const std::filesystem::path dataDir = options.dataDir.empty() ? Engine::DataDirectoryFromEnvironment()
                                                                  : std::filesystem::path(options.dataDir);
    if (dataDir.empty())
        spdlog::warn(
            "no data directory (neither XDG_DATA_HOME nor HOME is set): the profile is kept in memory");
    return dataDir;
}

// The player's own world: device language from the locale, profile from the data directory.
void SetUpPlayerWorld(Engine::World& world, const AppOptions& options) {
    world.app().systemLanguage = Engine::SystemLanguageFromEnvironment();
    const std::filesystem::path dataDir = PlayerDataDir(options);
    world.app().persistentDataPath = dataDir.string();
    if (!dataDir.empty()) world.Local<Engine::PlayerPrefs>().OpenFileStore(dataDir);
}

// The current world's nickname (from the profile file, which anything may have written), and a
// plain line when what the run earns will not be kept.
void PrintProfile() {
    std::cout << "nickname: " << Engine::EscapeForTerminal(ZLUserDataController::GetNickName()) << "\n";
    switch (Engine::PlayerPrefs::Current().fileAccess()) {
        case Engine::FileAccess::ReadWrite: break;
        case Engine::FileAccess::ReadOnly:
            std::cout << "profile: read from a file that cannot be written; "
                         "progress of this run will not be saved\n";
            break;
        case Engine::FileAccess::None:
            std::cout << "profile: kept in memory only; progress of this run will not be saved\n";
            break;
    }
}

// The language a --language name gives; nothing without one (the parser accepts only the eleven).
std::optional<Localize> RunLanguage(const AppOptions& options) {
    for (int value = 0; IsLocalize(value); ++value)
        if (LocalizeName(static_cast<Localize>(value)) == options.language) return static_cast<Localize>(value);
    return std::nullopt;
}

// The screen and the texts it shows, in the order they were built.
void PrintScreen(Engine::World& world) {
    std::cout << "screen " << world.activeScene() << ":";
    for (const Engine::Text* text : world.FindObjectsOfType<Engine::Text>())
        if (text->IsDrawn() && !text->text().empty()) std::cout << " [" << Engine::EscapeForTerminal(text->text()) << "]";
    std::cout << "\n";
}

int RunMatch(const AppOptions& options) {
    std::ofstream events;
    if (!options.events.empty()) {
        events.open(options.events, std::ios::binary | std::ios::trunc);
        if (!events) {
            std::cerr << "cannot write the events file " << options.events << "\n";
            return 1;
        }
    }
    HeadlessMatchDesc desc{.players = options.players,
                           .scene = options.bareScene ? MatchScene::Bare : MatchScene::Building,
                           .seed = options.seed,
                           .seconds = static_cast<float>(options.seconds),
                           .script = MatchScriptFromName(options.script).value_or(MatchScript::None),
                           .bots = BotSeats(options, options.players),
                           .autoplay = options.autoplay,
                           .botLevel = BotLevelFromName(options.botLevel).value_or(BotLevel::Normal)};
    if (options.matches > 0) {
        MatchSeries::Run(desc, options.matches, std::cout);
        return 0;
    }
    if (const auto dataDir = PlayerDataDir(options); !dataDir.empty()) desc.dataDir = dataDir;
    if (const auto address = ParseServerAddress(options.server)) {
        desc.server = Net::EnetClientDesc{.host = address->first, .port = address->second};
        desc.server->connectTimeoutMs = static_cast<std::uint32_t>(options.serverTimeoutMs);
    }
    desc.serverAttempts = options.serverAttempts;
    HeadlessMatch match(desc, [&](const TimelineEvent& event) {
        std::cout << event.ToText() << "\n";
        if (events.is_open()) events << event.ToJsonLine() << "\n";
    });
    {
        Engine::World::Scope scope(match.player());
        match.player().app().systemLanguage = Engine::SystemLanguageFromEnvironment();
        PrintProfile();
    }
    const MatchEnd end = match.Run();
    std::cout << "the run ended after " << match.frame() << " frames: " << MatchEndName(end) << "\n";
    return end == MatchEnd::ServerUnreachable ? 1 : 0;
}

}  // namespace

int RunHeadless(const AppOptions& options) {
    if (options.players > 0) return RunMatch(options);
    Engine::World world({.name = "player", .seed = options.seed});
    Engine::World::Scope scope(world);
    SetUpPlayerWorld(world, options);
    PrintProfile();
    RegisterMainScene(world);
    world.LoadScene("Main");
    if (const auto language = RunLanguage(options)) LanguageSetting::SetLanguageAndRefresh(*language);
    for (int i = 0; i < options.frames; ++i) {
        world.Step(1.0f / 60.0f);
        if (i == 0) PrintScreen(world);
    }
    std::cout << "stepped " << world.time().frameCount << " frames\n";
    return 0;
}
