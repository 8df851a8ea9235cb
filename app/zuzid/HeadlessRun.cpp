#include "HeadlessRun.h"

#include <fstream>
#include <iostream>

#include <spdlog/spdlog.h>

#include "HeadlessMatch.h"
#include "MatchSeries.h"
#include "MenuPathRun.h"
#include "platform/core/World.h"
#include "platform/os/DeviceLanguage.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/text/TerminalText.h"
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

// The timeline as lines of text, and as JSON lines into the events file when there is one.
MatchTimeline::Sink Printing(std::ofstream& events) {
    return [&events](const TimelineEvent& event) {
        std::cout << event.ToText() << "\n";
        if (events.is_open()) events << event.ToJsonLine() << "\n";
    };
}

// Opens the --events file, when there is one; false (said why) when it cannot be written.
bool OpenEvents(const AppOptions& options, std::ofstream& events) {
    if (options.events.empty()) return true;
    events.open(options.events, std::ios::binary | std::ios::trunc);
    if (events) return true;
    std::cerr << "cannot write the events file " << options.events << "\n";
    return false;
}

// The match the options ask for, played in memory.
HeadlessMatchDesc MatchDesc(const AppOptions& options, int players) {
    return {.players = players,
            .scene = options.bareScene ? MatchScene::Bare : MatchScene::Building,
            .seed = options.seed,
            .seconds = static_cast<float>(options.seconds),
            .script = MatchScriptFromName(options.script).value_or(MatchScript::None),
            .bots = BotSeats(options, players),
            .autoplay = options.autoplay,
            .botLevel = BotLevelFromName(options.botLevel).value_or(BotLevel::Normal),
            .debug = options.debug};
}

// The same with the player's profile folder and the room server the options name.
HeadlessMatchDesc PlayerMatchDesc(const AppOptions& options, int players) {
    HeadlessMatchDesc desc = MatchDesc(options, players);
    if (const auto dataDir = PlayerDataDir(options); !dataDir.empty()) desc.dataDir = dataDir;
    if (const auto address = ParseServerAddress(options.server)) {
        desc.server = Net::EnetClientDesc{.host = address->first, .port = address->second};
        desc.server->connectTimeoutMs = static_cast<std::uint32_t>(options.serverTimeoutMs);
    }
    desc.serverAttempts = options.serverAttempts;
    return desc;
}

int RunMatch(const AppOptions& options) {
    std::ofstream events;
    if (!OpenEvents(options, events)) return 1;
    if (options.matches > 0) {
        MatchSeries::Run(MatchDesc(options, options.players), options.matches, std::cout);
        return 0;
    }
    HeadlessMatch match(PlayerMatchDesc(options, options.players), Printing(events));
    {
        Engine::World::Scope scope(match.player());
        match.player().app().systemLanguage = Engine::SystemLanguageFromEnvironment();
        PrintProfile();
    }
    const MatchEnd end = match.Run();
    std::cout << "the run ended after " << match.frame() << " frames: " << MatchEndName(end) << "\n";
    return end == MatchEnd::ServerUnreachable ? 1 : 0;
}

int RunMenuPath(const AppOptions& options) {
    std::ofstream events;
    if (!OpenEvents(options, events)) return 1;
    MenuPathRun path({.match = PlayerMatchDesc(options, RoomPlayers(options)),
                      .systemLanguage = Engine::SystemLanguageFromEnvironment(),
                      .language = RunLanguage(options)},
                     Printing(events));
    {
        Engine::World::Scope scope(path.match().player());
        PrintProfile();
    }
    path.Run();
    std::cout << "the path ended after " << path.match().frame() << " frames: ";
    if (path.walked())
        std::cout << "back on the menu\n";
    else
        std::cout << "stopped at the " << PathStageName(path.lastStage()) << " (" << MatchEndName(path.matchEnd())
                  << ")\n";
    return path.walked() ? 0 : 1;
}

}  // namespace

int RunHeadless(const AppOptions& options) {
    return options.players > 0 ? RunMatch(options) : RunMenuPath(options);
}
