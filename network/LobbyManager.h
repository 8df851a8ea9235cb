// The lobby's matchmaking state that the match controller shares: the number of players the start
// check last saw, reset to 0 when matchmaking starts. One per world.
#pragma once

#include "platform/core/World.h"

namespace NetworkLobby {

class LobbyManager {
public:
    // The current world's count.
    static int& prePlayerCount() { return Engine::World::Current().Local<Counts>().prePlayerCount; }

private:
    struct Counts {
        int prePlayerCount = 0;
    };
};

}  // namespace NetworkLobby
