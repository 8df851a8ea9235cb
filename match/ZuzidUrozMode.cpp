/*
 * Keeps the match state in the current room's properties and turns changes to them into actions on
 * this client. The getters and setters go through Read and Write and hold no copy here. Changes
 * come back through OnRoomPropertiesUpdate, which types them with Changed and passes them to the
 * game state or ghost state handler; the countdown and running time keys start nothing here. Only
 * the master client divides the teams, while ghost state reactions do not depend on who is master.
 */
#include "match/ZuzidUrozMode.h"

#include <optional>
#include <string>

#include "foundation/EventCenter.h"
#include "match/MatchWindow.h"
#include "match/ZuzidUrozManager.h"
#include "network/NetworkPropertyExtensions.h"
#include "network/RoomPropertyType.h"
#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"

namespace Qor::Game {

namespace {

// Looked up on each call instead of being stored, so it follows the current world.
Net::NetworkClient& Client() { return Engine::World::Current().Local<Net::NetworkClient>(); }

template <class T>
T Read(const char* key) {
    return NetworkPropertyExtensions::GetRoomProperty<T>(Client().CurrentRoom(), key);
}

template <class T>
void Write(const char* key, T value) {
    NetworkPropertyExtensions::SetRoomProperty<T>(Client().CurrentRoom(), key, value);
}

// The new value of a changed key: nothing when the key did not change or holds another kind (with a
// log line); a removed key reads as absent, 0.
template <class T>
std::optional<T> Changed(const Net::PropertyTable& table, const char* key) {
    const Net::Value* value = table.Find(key);
    if (!value) return std::nullopt;
    // A removed key still yields a value, so the handler runs with the enum's zero state; an empty
    // optional would skip it.
    if (value->IsNone()) return T{};
    if (auto typed = Net::ValueAs<T>(*value)) return typed;
    Engine::Debug::LogError(std::string("room property '") + key + "' changed to " + value->Describe() +
                            ", not an int: ignored");
    return std::nullopt;
}

}  // namespace

GameState ZuzidUrozMode::ModeState() { return Read<GameState>(RoomPropertyType::GameState); }
void ZuzidUrozMode::SetModeState(GameState value) { Write(RoomPropertyType::GameState, value); }
ZuzidUrozState ZuzidUrozMode::GhostState() { return Read<ZuzidUrozState>(RoomPropertyType::GhostState); }
void ZuzidUrozMode::SetGhostState(ZuzidUrozState value) { Write(RoomPropertyType::GhostState, value); }
std::int32_t ZuzidUrozMode::EnterArenaCountdown() {
    return Read<std::int32_t>(RoomPropertyType::EnterArenaCountdown);
}
void ZuzidUrozMode::SetEnterArenaCountdown(std::int32_t value) {
    Write(RoomPropertyType::EnterArenaCountdown, value);
}
std::int32_t ZuzidUrozMode::RoundStartCountdown() {
    return Read<std::int32_t>(RoomPropertyType::RoundStartCountdown);
}
void ZuzidUrozMode::SetRoundStartCountdown(std::int32_t value) {
    Write(RoomPropertyType::RoundStartCountdown, value);
}
std::int32_t ZuzidUrozMode::preGameRunningTime() {
    return Read<std::int32_t>(RoomPropertyType::PreGameRunningTime);
}
void ZuzidUrozMode::SetpreGameRunningTime(std::int32_t value) {
    Write(RoomPropertyType::PreGameRunningTime, value);
}
std::int32_t ZuzidUrozMode::GameRunningTime() {
    return Read<std::int32_t>(RoomPropertyType::GameRunningTime);
}
void ZuzidUrozMode::SetGameRunningTime(std::int32_t value) {
    Write(RoomPropertyType::GameRunningTime, value);
}

// Room properties are shared, so a write from a client that is not master could reset a night
// already under way.
void ZuzidUrozMode::Initialize() {
    if (Client().IsMasterClient()) SetGhostState(ZuzidUrozState::None);
}

void ZuzidUrozMode::OnRoomPropertiesUpdate(const Net::PropertyTable& propertiesThatChanged) {
    // The test is whether the optional holds a value, not whether the state is nonzero. When one
    // update carries both keys, the game state is handled first, so RandomTeam is called before
    // GhostEnterGround.
    if (auto state = Changed<GameState>(propertiesThatChanged, RoomPropertyType::GameState))
        OnGameStateChanged(*state);
    if (auto state = Changed<ZuzidUrozState>(propertiesThatChanged, RoomPropertyType::GhostState))
        OnGhostStateChanged(*state);
}

void ZuzidUrozMode::OnDisconnected(Net::DisconnectCause) {
    if (MatchWindow* window = MatchWindow::Find()) window->OnShowUIDisconnect();
}

void ZuzidUrozMode::OnGameStateChanged(GameState state) {
    // Every other client stops here, so a single division is drawn for the room.
    if (state != GameState::RoundRunning || !Client().IsMasterClient()) return;
    if (ZuzidUrozManager* manager = ZuzidUrozManager::Instance()) manager->RandomTeam();
}

void ZuzidUrozMode::OnGhostStateChanged(ZuzidUrozState state) {
    // The window gets each ghost state, None included, before the state's own action runs; without
    // a window the action still runs.
    if (MatchWindow* window = MatchWindow::Find()) window->OnZuzidUrozChange(state);
    if (state == ZuzidUrozState::DayBreak) {
        Quorvel::Client::Game::Common::EventCenter::Broadcast(
            Quorvel::Client::Game::Common::EGameEvent::eGameEvent_EnterDayBreak);
    } else if (state == ZuzidUrozState::ReleaseGhost) {
        if (ZuzidUrozManager* manager = ZuzidUrozManager::Instance()) manager->GhostEnterGround();
    }
}

}  // namespace Qor::Game
