/*
 * Drives a HeadlessMatch from a window's frame loop. The options become a match description, the
 * player's world gets its language and menu, and only then does the window open on that world.
 * Each frame polls events, steps the match, draws, and then either presents the picture or saves
 * it and leaves. An empty result is not an exit code: it tells the caller to go on without a
 * window.
 */
#include "WindowRun.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include <spdlog/spdlog.h>

#include "HeadlessMatch.h"
#include "content/AssetPaths.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/core/World.h"
#include "frontend/GameWindow.h"
#include "platform/os/DeviceLanguage.h"
#include "platform/store/DataDirectory.h"
#include "profile/LanguageSetting.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::duration<double> kShortestFrame(1.0 / 60.0);  // the frame cap
constexpr float kLongestStep = 0.1f;  // a longer stall (a dragged window) is stepped as this
constexpr float kNoTimeLimit = 1e9f;  // a windowed match runs until the window is closed

// Script and bot level names that are not recognised fall back to no script and the normal level.
// Bot seats are worked out from the same player count that sizes the room, so the two must stay in
// step.
HeadlessMatchDesc MatchDesc(const AppOptions& options) {
    const int players = RoomPlayers(options);
    HeadlessMatchDesc desc{.players = players,
                           .scene = options.bareScene ? MatchScene::Bare : MatchScene::Building,
                           .seed = options.seed,
                           .seconds = kNoTimeLimit,
                           .script = MatchScriptFromName(options.script).value_or(MatchScript::None),
                           .bots = BotSeats(options, players),
                           .autoplay = options.autoplay,
                           .botLevel = BotLevelFromName(options.botLevel).value_or(BotLevel::Normal),
                           .stepAfterEnd = true,
                           .playerUsesMenu = options.players == 0,
                           .debug = options.debug};
    // The --data-dir style option wins over the environment; if both are empty, desc.dataDir keeps
    // its default.
    const std::filesystem::path dataDir = options.dataDir.empty() ? Engine::DataDirectoryFromEnvironment()
                                                                  : std::filesystem::path(options.dataDir);
    if (!dataDir.empty()) desc.dataDir = dataDir;
    if (const auto address = ParseServerAddress(options.server))
        desc.server = Net::EnetClientDesc{.host = address->first, .port = address->second};
    return desc;
}

}  // namespace

void StartPlayerWorld(Engine::World& player, const AppOptions& options) {
    // The language call at the end takes no world, so the player's world has to be the current
    // one.
    Engine::World::Scope scope(player);
    player.app().systemLanguage = Engine::SystemLanguageFromEnvironment();
    // Without --players the window opens on the main menu; its match button starts the match.
    if (options.players == 0) player.LoadScene("Main");
    if (const auto language = RunLanguage(options)) LanguageSetting::SetLanguageAndRefresh(*language);
}

std::optional<int> RunWindowed(const AppOptions& options) {
    HeadlessMatch match(MatchDesc(options),
                        [](const TimelineEvent& event) { std::cout << event.ToText() << "\n"; });
    // Must come before the window opens, which takes the player's world as prepared here.
    StartPlayerWorld(match.player(), options);
    const WindowOptions& w = options.window;
    Frontend::GameWindowDesc desc;
    desc.window.width = w.width;
    desc.window.height = w.height;
    desc.window.fullscreen = w.fullscreen;
    desc.settingsFile = Frontend::Settings::DefaultFile();
    desc.assets = AssetsDirectory();
    desc.sound = w.screenshot.empty();  // a screenshot run is a picture only
    std::string whyNot;
    auto window = Frontend::GameWindow::Open(desc, match.player(), whyNot);
    if (!window) {
        spdlog::info("no window, {}: zuzid plays its default match headless", whyNot);
        return std::nullopt;
    }
    // This one flag switches the loop from real time to fixed steps without pacing.
    const bool screenshot = !w.screenshot.empty();
    auto last = Clock::now();
    // Counting starts at 1, so frame equals the number of steps made once Step returns; with
    // --frames 60 the picture shows the state after exactly 60 steps.
    for (int frame = 1; window->PollEvents(); ++frame) {
        const auto now = Clock::now();
        // A stall of 400 ms is stepped as 0.1 s, so the game falls behind the clock instead of
        // making one huge step.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), kLongestStep);
        last = now;
        // The fixed step keeps a screenshot independent of machine speed: 120 frames are two
        // seconds of game time however long they take to draw.
        match.Step(screenshot ? HeadlessMatch::kFrameTime : dt);
        // The window draws no advertisement yet: one that opens is closed at once, as by a viewer
        // who skips it, so that the game's sound comes back.
        if (Ads::SimulatedAds& ads = match.player().Local<Ads::SimulatedAds>(); ads.shown() != 0) ads.CloseShown(false);
        window->Draw();
        // The picture is taken after Draw and before Present, because a back buffer's contents are
        // not guaranteed after a swap.
        if (screenshot && frame >= options.frames) {
            if (!window->Picture().WritePng(w.screenshot)) {
                std::cerr << "cannot write the screenshot " << w.screenshot << "\n";
                return 1;
            }
            std::cout << "screenshot after " << frame << " frames: " << w.screenshot << "\n";
            return 0;
        }
        window->Present();
        // The wait is measured from the start of the frame, so the work counts towards it: 5 ms of
        // work leaves about 11.7 ms of sleep, and a frame over 16.7 ms does not sleep.
        if (!screenshot) std::this_thread::sleep_until(now + kShortestFrame);
    }
    return 0;
}
