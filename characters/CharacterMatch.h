// What characters ask of the match they play in: whether the room is divided, the ghosts, the
// local player's teammates and side, the attack lock, results and the ghosts' spawn spot. The
// match controller implements it, so characters never include the match folder.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Qor::Character {

class Character;

class CharacterMatch {
public:
    using CharacterList = std::vector<Engine::Ref<Character>>;

    // The current world's match, or null.
    static CharacterMatch* Find();

    // The room was divided into ghosts and teams.
    virtual bool divided() const = 0;
    virtual const CharacterList& ghosts() const = 0;
    // Locks attacks for Time seconds (negative: the default).
    virtual void LockAttackTimer(float Time) = 0;
    // Tells every client the result of the player with this ID.
    virtual void InformGameResult(std::int32_t Id, bool Win) = 0;
    virtual Engine::Vector3 GhostSpawnPoint() = 0;

    // The local player's teammates (the ghosts, for a ghost), written by the roles' set-up.
    CharacterList TeamMates;
    // The local player plays a ghost.
    bool IsGhost = false;

protected:
    ~CharacterMatch() = default;
};

}  // namespace Qor::Character
