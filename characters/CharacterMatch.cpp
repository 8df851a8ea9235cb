/*
 * Searches the current world anew on each call; nothing is cached.
 */
#include "characters/CharacterMatch.h"

#include "platform/core/World.h"

namespace Qor::Character {

CharacterMatch* CharacterMatch::Find() {
    return Engine::World::Current().FindObjectOfType<CharacterMatch>(true);
}

}  // namespace Qor::Character
