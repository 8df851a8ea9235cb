// The ghost mode: the match state lives in room properties and this mode exposes it as typed
// statics, so every client reads the same values. A change of the phase or the night sub-phase,
// told by the service, becomes the game's reactions: the division on the master, the window's
// phase notices, the ghosts' entry into the building and the daybreak event.
#pragma once

#include <cstdint>

#include "foundation/GameState.h"
#include "foundation/ZuzidUrozState.h"
#include "network/BaseNetworkMode.h"

namespace Qor::Game {

class ZuzidUrozMode final : public BaseNetworkMode {
public:
    // Each reads its room key of the current room (0 when absent or without a room); each setter
    // writes only a value that differs from the one read.
    static GameState ModeState();
    static void SetModeState(GameState value);
    static ZuzidUrozState GhostState();
    static void SetGhostState(ZuzidUrozState value);
    static std::int32_t EnterArenaCountdown();
    static void SetEnterArenaCountdown(std::int32_t value);
    static std::int32_t RoundStartCountdown();
    static void SetRoundStartCountdown(std::int32_t value);
    static std::int32_t preGameRunningTime();
    static void SetpreGameRunningTime(std::int32_t value);
    static std::int32_t GameRunningTime();
    static void SetGameRunningTime(std::int32_t value);

    void Initialize() override;
    bool Update() override { return true; }
    void UnInitialize() override {}
    void OnSerializeView(Net::SerializeStream&, const Net::MessageInfo&) override {}
    void OnRoomPropertiesUpdate(const Net::PropertyTable& propertiesThatChanged) override;
    void OnDisconnected(Net::DisconnectCause cause) override;

private:
    static void OnGameStateChanged(GameState state);
    static void OnGhostStateChanged(ZuzidUrozState state);
};

}  // namespace Qor::Game
