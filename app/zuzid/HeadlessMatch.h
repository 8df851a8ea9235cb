// A match without a window: the room service in memory and N client worlds in one process,
// stepped frame by frame at 60 frames per second of game time. The first world is the player's
// (its profile in the data directory, or in memory when there is none); the others have profiles
// in memory and join one second after another by random matchmaking. The first `bots` of them are
// played by bots (Bot: generated nicknames, the building's plan, the level asked for), and with
// `autoplay` the player's seat too; the rest stand idle or follow a built-in script
// (HeadlessScript), as every player then does. The player's world is watched and what happens is
// reported as timeline events.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HeadlessScript.h"
#include "bots/BotLevel.h"
#include "MatchTimeline.h"
#include "ServerConnectionWatch.h"
#include "platform/net/transport/EnetClientTransport.h"
#include "platform/core/World.h"
#include "server/loopback/LoopbackService.h"

class NavigationCache;

enum class MatchScene { Building, Bare };

struct HeadlessMatchDesc {
    int players = 4;
    MatchScene scene = MatchScene::Bare;  // the building from its data file, or the bare grid of spots
    std::uint64_t seed = 1;
    float seconds = 300.0f;                        // game time after which the run stops
    std::optional<std::filesystem::path> dataDir;  // the player's profile folder; none: in memory
    Server::LinkConditions conditions{};           // delay, jitter and loss of every link in memory
    MatchScript script = MatchScript::None;        // what every player does; none: idle seats stand idle
    int bots = 0;                  // worlds after the player's that bots play
    bool autoplay = false;         // a bot plays the player's seat too (its profile then in memory)
    BotLevel botLevel = BotLevel::Normal;
    // The navigation meshes the bots find their paths on, shared by matches played one after
    // another; null: the match builds its own.
    std::shared_ptr<NavigationCache> navigation;
    // A room server over UDP instead of the service in memory; frames then keep to real time.
    std::optional<Net::EnetClientDesc> server;
    // Failed attempts in a row to reach the room server after which the run ends.
    int serverAttempts = 5;
    // The worlds and the service go on after the end (the window keeps its picture and input alive).
    bool stepAfterEnd = false;
    // The player joins through the main menu's match button (the caller loads "Main" in its world)
    // instead of creating the room at once; the bots connect once it is in the room it found or made.
    bool playerUsesMenu = false;
    // The player's world draws its debug buttons (DebugGui).
    bool debug = false;
};

enum class MatchEnd { Running, EveryPlayerHasAResult, RoundOver, TimeLimit, ServerUnreachable };

const char* MatchEndName(MatchEnd end);

class Bot;
class BotMap;

class HeadlessMatch {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;
    static constexpr int kFramesBetweenJoins = 60;
    static constexpr int kFramesBetweenTries = 30;  // a world not in a room yet asks again this often

    HeadlessMatch(HeadlessMatchDesc desc, MatchTimeline::Sink sink);
    ~HeadlessMatch();

    // One frame of every world; the end once one is reached (also reported as an "end" event).
    MatchEnd Step();
    // One frame of dt seconds (the window steps with the real frame time).
    MatchEnd Step(float dt);
    // Steps until the end; after results, on until every world's result panel shows (a few seconds
    // at most).
    MatchEnd Run();
    // How each world is stepped in a frame (World::Step by default); a benchmark times them with it.
    using WorldStepper = std::function<void(int index, Engine::World& world, float dt)>;
    void SetWorldStepper(WorldStepper stepper) { stepper_ = std::move(stepper); }
    // How each bot gives its input in a frame (Bot::Drive by default); a benchmark times them with it.
    using BotDriver = std::function<void(Bot& bot, float dt)>;
    void SetBotDriver(BotDriver driver) { botDriver_ = std::move(driver); }

    std::int64_t frame() const { return frame_; }
    int size() const { return static_cast<int>(worlds_.size()); }
    Engine::World& world(int i) { return *worlds_.at(static_cast<std::size_t>(i)); }
    Engine::World& player() { return world(0); }
    // Every player of the player's room holds a result, as the player's client knows them.
    bool EveryPlayerHasAResult();
    // Every world's match window showed its result panel.
    bool EveryResultPanelShown();

private:
    void SetUpWorld(Engine::World& world, int index);
    bool PlayedByBot(int index) const;
    std::shared_ptr<const BotMap> LoadBotMap() const;
    void RegisterScene(Engine::World& world) const;
    void StartJoining(int i);
    // Whether world i may be put into a room now: with the menu, the player's own lobby joins first
    // and the bots follow it into its room.
    bool MayJoin(int i);
    MatchEnd CheckEnd();
    // One frame of dt, the service's clock at `elapsed` seconds of the match.
    MatchEnd Advance(float dt, double elapsed);
    // What a frame does: joins, scripts, bots, every world, the timeline.
    void Frame(float dt, double elapsed);

    HeadlessMatchDesc desc_;
    std::unique_ptr<Server::LoopbackService> service_;  // null when playing on a room server
    std::vector<std::unique_ptr<Engine::World>> worlds_;
    std::vector<Engine::Ref<HeadlessScript>> scripts_;  // one per world, when a script runs
    std::shared_ptr<const BotMap> botMap_;             // the plan the bots play on; null without bots
    std::vector<Engine::Ref<Bot>> bots_;
    Engine::Ref<ServerConnectionWatch> serverWatch_;  // the player's link to a room server, if any
    MatchTimeline timeline_;
    std::int64_t frame_ = 0;
    double elapsed_ = 0.0;  // seconds of the match so far
    MatchEnd end_ = MatchEnd::Running;
    WorldStepper stepper_;
    BotDriver botDriver_;
};
