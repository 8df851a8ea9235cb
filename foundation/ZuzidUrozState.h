// The night sub-phase inside a running round, published in the room property "b12".
#pragma once

#include <cstdint>

enum class ZuzidUrozState : std::int32_t {
    None = 0,
    Gamestart = 1,
    ReleaseGhost = 2,
    ReleaseKey = 3,
    DayBreak = 4,
};
static_assert(sizeof(ZuzidUrozState) == 4);
