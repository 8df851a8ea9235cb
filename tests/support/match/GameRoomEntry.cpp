/*
 * Sends a client into the shared room, optionally preparing its world to load the match scene.
 */
#include "tests/support/match/GameRoomEntry.h"

#include "network/GameRoomOptions.h"
#include "tests/support/match/LoadSceneOnJoin.h"

namespace TestSupport {

void GameRoomEntry::Enter(ClientWorlds& worlds, int i, bool loadScene) {
    // The component is added before the room request, so it is in place when the client enters.
    if (loadScene) worlds.world(i).CreateObject("LoadSceneOnJoin").AddComponent<LoadSceneOnJoin>();
    if (i == 0)
        worlds.client(0).CreateRoom(ClientWorlds::kRoomName,
                                    GameRoomOptions::Create(Qor::Game::GameMode::None));
    else
        worlds.client(i).JoinRoom(ClientWorlds::kRoomName);
}

}  // namespace TestSupport
