// How a client of ClientWorlds enters the game's room: client 0 creates it with the options the game
// gives its rooms, every other client joins it by name.
//
//   worlds.ConnectAll();
//   for (int i = 0; i < worlds.size(); ++i) TestSupport::GameRoomEntry::Enter(worlds, i);
//   worlds.RunUntil(...);
#pragma once

#include "tests/support/ClientWorlds.h"

namespace TestSupport {

class GameRoomEntry {
public:
    GameRoomEntry() = delete;

    // Sends connected client i into the room; with loadScene its world loads the bare match scene on
    // entering (LoadSceneOnJoin). Steps no frame: the caller runs until what it waits for holds.
    static void Enter(ClientWorlds& worlds, int i, bool loadScene = true);
};

}  // namespace TestSupport
