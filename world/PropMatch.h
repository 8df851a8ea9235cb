// What a prop asks of the match: the attack lock, the camera shot, the results and the local
// player's team. The match controller implements it; a prop finds it among the world's objects and
// does nothing when there is none.
#pragma once

#include <cstdint>

class PropMatch {
public:
    virtual ~PropMatch() = default;

    // Whole seconds of the running round on this client's clock; the key keeps to it.
    virtual std::int32_t CountedSeconds() const = 0;
    // False while the attack lock runs.
    virtual bool CanAttack() const = 0;
    // The flash of a camera and the capture of the ghosts in the shooter's view.
    virtual void CameraShoot() = 0;
    // Tells everyone the result of the player with this ID.
    virtual void InformGameResult(std::int32_t Id, bool Win) = 0;
    // The character with this ID is in the local player's team (the local player included).
    virtual bool IsTeamMate(std::int32_t id) const = 0;

    // The match of the current world, or null.
    static PropMatch* Find();
};
