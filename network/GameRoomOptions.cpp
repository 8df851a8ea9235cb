/*
 * Fills the options in one pass: capacity from GameUtil, the starting mode property, the lobby key
 * and the value kind of each master-only key.
 */
#include "network/GameRoomOptions.h"

#include "foundation/GameUtil.h"
#include "network/RoomPropertyType.h"

Net::RoomOptions GameRoomOptions::Create(Qor::Game::GameMode gameMode) {
    Net::RoomOptions options;
    options.maxPlayers = GameUtil::MaxPlayersPerRoom();
    options.customRoomProperties.Set(RoomPropertyType::GameMode,
                                     Net::Value(static_cast<std::int32_t>(gameMode)));
    options.lobbyKeys = {RoomPropertyType::GameMode};
    // The mode is stored above as a 32-bit integer, so its kind here has to stay Int.
    for (const char* key :
         {RoomPropertyType::GameMode, RoomPropertyType::GameState, RoomPropertyType::GhostState,
          RoomPropertyType::EnterArenaCountdown, RoomPropertyType::RoundStartCountdown,
          RoomPropertyType::PreGameRunningTime, RoomPropertyType::GameRunningTime})
        options.masterOnlyKeys[key] = Net::ValueType::Int;
    return options;
}
