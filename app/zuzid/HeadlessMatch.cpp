#include "HeadlessMatch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "RoomSceneLoader.h"
#include "bots/Bot.h"
#include "bots/BotMap.h"
#include "content/AssetPaths.h"
#include "content/BuildingLayoutReader.h"
#include "navigation/BareSceneLayout.h"
#include "navigation/NavigationCache.h"
#include "content/CharacterTemplates.h"
#include "content/LampFlicker.h"
#include "content/MainScene.h"
#include "content/RoomScene.h"
#include "foundation/GameUtil.h"
#include "foundation/MatchJournal.h"
#include "match/BareMatchScene.h"
#include "match/MatchObjects.h"
#include "match/ZuzidUrozManager.h"
#include "match/ZuzidUrozMode.h"
#include "network/GameRoomOptions.h"
#include "platform/kits/debug/DebugGui.h"
#include "platform/net/NetworkClient.h"
#include "platform/store/PlayerPrefs.h"
#include "profile/ZLUserDataController.h"
#include "ui/GhostModeWindow.h"
#include "ui/MatchWindowLayout.h"
#include "ui/HudCanvas.h"
#include "ui/PlayerHud.h"
#include "ui/WindowNoticeLog.h"
#include "world/DoorLogic.h"
#include "world/MonitorGhostTrigger.h"
#include "world/MonitorManager.h"
#include "world/MonitorTrigger.h"

namespace {

constexpr Qor::Game::GameMode kLobbyMode = Qor::Game::GameMode::None;  // the mode the lobby asks for
// A result panel shows this long after its result at the latest: a second more than the window
// waits, for the results that reach the other clients later.
constexpr float kResultPanelWait = GhostModeWindow::ResultDelay + 1.0f;

}  // namespace

const char* MatchEndName(MatchEnd end) {
    switch (end) {
        case MatchEnd::Running: return "running";
        case MatchEnd::EveryPlayerHasAResult: return "every player holds a result";
        case MatchEnd::RoundOver: return "the round is over";
        case MatchEnd::TimeLimit: return "the time limit";
        case MatchEnd::ServerUnreachable: return "the room server could not be reached";
    }
    return "unknown";
}

HeadlessMatch::HeadlessMatch(HeadlessMatchDesc desc, MatchTimeline::Sink sink)
    : desc_(std::move(desc)), timeline_(std::move(sink)) {
    if (!desc_.server) {
        auto quiet =
            std::make_shared<spdlog::logger>("service", std::make_shared<spdlog::sinks::null_sink_mt>());
        service_ = std::make_unique<Server::LoopbackService>(Server::LoopbackDesc{
            .seed = desc_.seed, .conditions = desc_.conditions, .logger = std::move(quiet)});
    }
    if (desc_.bots > 0 || desc_.autoplay) botMap_ = LoadBotMap();
    for (int i = 0; i < desc_.players; ++i) {
        const std::string name = i == 0 ? "player" : "bot" + std::to_string(i);
        worlds_.push_back(std::make_unique<Engine::World>(
            Engine::WorldDesc{name, desc_.seed + static_cast<std::uint64_t>(i)}));
        SetUpWorld(*worlds_.back(), i);
    }
}

HeadlessMatch::~HeadlessMatch() {
    // Worlds first: their clients close their links while the service still exists.
    worlds_.clear();
}

bool HeadlessMatch::PlayedByBot(int index) const {
    return index == 0 ? desc_.autoplay : index <= desc_.bots;
}

std::shared_ptr<const BotMap> HeadlessMatch::LoadBotMap() const {
    NavigationCache* cache = desc_.navigation.get();
    if (desc_.scene == MatchScene::Bare) return std::make_shared<const BotMap>(BareSceneLayout(), cache);
    BuildingLayoutResult read = LoadBuildingLayout(BuildingDataFile());
    if (!read.ok()) {
        spdlog::error("the bots have no plan of the building, they stand idle: {}", read.message);
        return nullptr;
    }
    return std::make_shared<const BotMap>(std::move(*read.layout), cache);
}

void HeadlessMatch::SetUpWorld(Engine::World& world, int index) {
    Engine::World::Scope scope(world);
    const std::uint64_t seed = desc_.seed + static_cast<std::uint64_t>(index);
    const bool bot = PlayedByBot(index);
    if (index == 0 && desc_.dataDir && !bot) world.Local<Engine::PlayerPrefs>().OpenFileStore(*desc_.dataDir);
    RegisterScene(world);
    MatchJournal::Current().SetEnabled(true);
    if (index == 0) world.Local<Engine::DebugGui>().SetEnabled(desc_.debug);
    // In play the menu's lobby silences the player's developer log; the other seats' worlds are as
    // quiet (the chat call's error-level marker line among what they would print).
    if (index > 0 && desc_.playerUsesMenu) world.log().SetEnabled(false);
    // The menu's lobby loads the match scene itself.
    if (index > 0 || !desc_.playerUsesMenu) world.CreateObject().AddComponent<RoomSceneLoader>();
    if (desc_.script != MatchScript::None) {
        auto& script = world.CreateObject("HeadlessScript").AddComponent<HeadlessScript>();
        script.script = desc_.script;
        scripts_.emplace_back(script);
    }
    if (bot && botMap_) {
        bots_.emplace_back(world.CreateObject("Bot").AddComponent<Bot>(
            BotDesc{.map = botMap_, .level = desc_.botLevel, .seed = seed}));
        ZLUserDataController::SetNickName(Bot::NicknameFor(seed));
    }
    Net::NetworkClient& client = world.Local<Net::NetworkClient>();
    client.settings().appVersion = GameUtil::GameVersion;
    if (service_) {
        client.SetTransport(service_->CreateLink());
    } else {
        client.SetTransport(std::make_unique<Net::EnetClientTransport>(*desc_.server));
        if (index == 0)
            serverWatch_ = world.CreateObject().AddComponent<ServerConnectionWatch>(ServerConnectionWatchDesc{
                .address = desc_.server->host + ":" + std::to_string(desc_.server->port),
                .attempts = desc_.serverAttempts,
                .answerTimeoutMs = static_cast<int>(desc_.server->connectTimeoutMs)});
    }
    client.SetNickName(ZLUserDataController::GetNickName());
    // A profile read for the first time draws its nickname from the world's cosmetic stream; both
    // streams start from the seed all the same, so a run depends on its arguments alone.
    world.SeedRandom(seed);
}

// The doors (each with its scene view), the surveillance cameras, consoles and watched areas, and
// the canvas of the name plates and the chat panel.
static void GiveBuildingItsBehaviour(Engine::World& world, Building& building) {
    std::int32_t viewId = DoorLogic::FirstViewId;
    for (const PlacedDoor& door : building.doors)
        if (door.door) DoorLogic::Attach(*door.door, viewId++);
    auto& manager = world.CreateObject("MonitorManager").AddComponent<MonitorManager>();
    for (const PlacedCamera& camera : building.cameras) {
        manager.monitor.push_back(camera.camera);
        if (camera.watchedArea) camera.watchedArea->AddComponent<MonitorGhostTrigger>().monitorIndex = camera.number;
    }
    for (const PlacedConsole& console : building.consoles)
        if (console.zone) console.zone->AddComponent<MonitorTrigger>().monitorIndex = console.camera;
    HudCanvas::Create(world);
}

void HeadlessMatch::RegisterScene(Engine::World& world) const {
    // Leaving the match goes back to the menu.
    RegisterMainScene(world);
    if (desc_.scene == MatchScene::Bare) {
        BareMatchScene::Register(world);
        world.RegisterScene(BareMatchScene::SceneName, [](Engine::World& w) {
            MatchWindowLayout::Create(w);
            BareMatchScene::Build(w, {});
        });
        return;
    }
    RegisterCharacterTemplates(world);
    BareMatchScene::RegisterTemplates(world);  // the props, while the world has none of its own
    RegisterRoomScene(world);
    AddGhostSoundZones(world);
    AddLampFlicker(world);
    PlayerHud::RegisterTemplate(world);
    world.Local<RoomScene>().AddHook(GiveBuildingItsBehaviour);
    world.Local<RoomScene>().AddHook([](Engine::World& w, Building& building) {
        MatchWindowLayout::Create(w);
        MatchObjects::Create(
            w, {building.WaitingRooms, building.SpawnPoints, building.GhostJailPoints, building.PropPoints});
    });
}

void HeadlessMatch::StartJoining(int i) {
    Engine::World& w = world(i);
    Engine::World::Scope scope(w);
    Net::NetworkClient& client = w.Local<Net::NetworkClient>();
    if (client.state() == Net::ClientState::Disconnected) {
        client.ConnectUsingSettings();
    } else if (client.IsConnectedAndReady()) {
        if (i == 0)
            client.CreateRoom("", GameRoomOptions::Create(kLobbyMode));
        else if (const Net::Room* room = player().Local<Net::NetworkClient>().CurrentRoom())
            client.JoinRoom(room->name());
    }
}

bool HeadlessMatch::MayJoin(int i) {
    // The player's world makes the room (or, through the menu, its lobby finds or makes one); the bots
    // follow it into that room by its name, so on a room server they never land in another one.
    if (i == 0) return !desc_.playerUsesMenu;
    return player().Local<Net::NetworkClient>().InRoom();
}

MatchEnd HeadlessMatch::Step() { return Advance(kFrameTime, static_cast<double>(frame_ + 1) * kFrameTime); }

MatchEnd HeadlessMatch::Step(float dt) { return Advance(dt, elapsed_ + dt); }

MatchEnd HeadlessMatch::Advance(float dt, double elapsed) {
    const bool ended = end_ != MatchEnd::Running;
    if (ended && !desc_.stepAfterEnd) return end_;
    Frame(dt, elapsed);
    if (ended) return end_;
    end_ = CheckEnd();
    if (end_ != MatchEnd::Running) timeline_.Emit(frame_, "end", {{"reason", MatchEndName(end_)}});
    return end_;
}

void HeadlessMatch::Frame(float dt, double elapsed) {
    ++frame_;
    // Each world asks for its room at its own second: the player at once, a bot each second after.
    for (int i = 0; i < size(); ++i) {
        const bool due = frame_ >= 1 + static_cast<std::int64_t>(i) * kFramesBetweenJoins &&
                         frame_ % kFramesBetweenTries == 1;
        if (due && !world(i).Local<Net::NetworkClient>().InRoom() && MayJoin(i)) StartJoining(i);
    }
    elapsed_ = elapsed;
    if (service_) service_->AdvanceTo(Server::Time(std::llround(elapsed_ * 1e6)));
    for (auto& script : scripts_)
        if (script) script->Drive(dt);
    for (auto& bot : bots_) {
        if (!bot) continue;
        if (botDriver_)
            botDriver_(*bot, dt);
        else
            bot->Drive(dt);
    }
    for (int i = 0; i < size(); ++i) {
        if (stepper_)
            stepper_(i, world(i), dt);
        else
            world(i).Step(dt);
    }
    timeline_.Observe(player(), frame_);
    for (auto& w : worlds_) timeline_.ReportJournal(*w, frame_);
    for (int i = 0; i < size(); ++i) timeline_.ObserveWindow(i, world(i), frame_);
}

MatchEnd HeadlessMatch::Run() {
    const auto start = std::chrono::steady_clock::now();
    // A real server keeps real time, so the frames do too.
    const auto pace = [&] {
        if (!desc_.server) return;
        std::this_thread::sleep_until(start + std::chrono::duration<double>(static_cast<double>(frame_) * kFrameTime));
    };
    while (Step() == MatchEnd::Running) pace();
    if (end_ != MatchEnd::EveryPlayerHasAResult && end_ != MatchEnd::RoundOver) return end_;
    // A result panel shows a moment after its result arrives: on until every world's is in the timeline.
    const auto bound = static_cast<int>(std::ceil(kResultPanelWait / kFrameTime));
    for (int f = 0; f < bound && !EveryResultPanelShown(); ++f) {
        Frame(kFrameTime, static_cast<double>(frame_ + 1) * kFrameTime);
        pace();
    }
    return end_;
}

bool HeadlessMatch::EveryResultPanelShown() {
    return std::all_of(worlds_.begin(), worlds_.end(), [](const auto& w) {
        const auto& notices = w->template Local<WindowNoticeLog>().notices();
        return std::any_of(notices.begin(), notices.end(), [](const WindowNotice& n) { return n.kind == "result"; });
    });
}

bool HeadlessMatch::EveryPlayerHasAResult() {
    Engine::World::Scope scope(player());
    const auto& players = player().Local<Net::NetworkClient>().PlayerList();
    const ZuzidUrozManager* controller = ZuzidUrozManager::Instance();
    return controller && !players.empty() &&
           std::all_of(players.begin(), players.end(),
                       [&](const Net::Player* p) { return controller->results().count(p->actorNumber()) > 0; });
}

MatchEnd HeadlessMatch::CheckEnd() {
    Engine::World::Scope scope(player());
    if (serverWatch_ && serverWatch_->gaveUp()) return MatchEnd::ServerUnreachable;
    if (Qor::Game::ZuzidUrozMode::ModeState() == GameState::RoundOver) return MatchEnd::RoundOver;
    if (EveryPlayerHasAResult()) return MatchEnd::EveryPlayerHasAResult;
    // Within half a frame, so that fixed frames stop at the frame nearest to the limit.
    if (elapsed_ >= static_cast<double>(desc_.seconds) - 0.5 * kFrameTime) return MatchEnd::TimeLimit;
    return MatchEnd::Running;
}
