// The motion state of a character; a character counts as alive while it is not Dead.
#pragma once

#include <cstdint>

namespace Qor::Character {

enum class CharacterState : std::int32_t {
    None = 0,
    Idle = 1,
    Move = 2,
    Jump = 3,
    Dead = 4,
    Fallen = 5,
};
static_assert(sizeof(CharacterState) == 4);

}  // namespace Qor::Character
