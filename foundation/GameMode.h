// The game mode of a room, published in the room property "a" and matched on by the lobby.
#pragma once

#include <cstdint>

namespace Qor::Game {

enum class GameMode : std::int32_t {
    None = 0,
    Normal = 1,
};
static_assert(sizeof(GameMode) == 4);

}  // namespace Qor::Game
