// The options of a room the game creates: fifteen players, the game mode as the one property a
// random join filters on, and the keys reserved to the master client with their one kind: the game
// mode, so that no player can hide the room from random joins by rewriting it, and the match keys,
// so that only the master's controller can move the match on (a late joiner's reset of the phase
// is refused by the service instead of sending a running room back to the wait).
#pragma once

#include "foundation/GameMode.h"
#include "platform/net/RoomOptions.h"

class GameRoomOptions {
public:
    GameRoomOptions() = delete;

    static Net::RoomOptions Create(Qor::Game::GameMode gameMode);
};
