// The phase of a match, published by the master client in the room property "b1".
#pragma once

#include <cstdint>

enum class GameState : std::int32_t {
    None = 0,
    WaitForPersons = 1,
    EnterArenaCountdown = 2,
    RoundStartCountdown = 3,
    RoundRunning = 4,
    RoundOver = 5,
};
static_assert(sizeof(GameState) == 4);
