// The single sounds a character plays for everyone (CharacterCalls::PlayAudio).
#pragma once

#include <cstdint>

namespace Qor::Character {

enum class PlayerAudioType : std::int32_t {
    Punch = 0,
    Camera = 1,
    BeAttack = 2,
};
static_assert(sizeof(PlayerAudioType) == 4);

}  // namespace Qor::Character
