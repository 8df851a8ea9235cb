// What characters ask of the match window: hit and flash effects, the death window, and whether the
// player watches a surveillance camera. The window component implements it.
#pragma once

#include <functional>

namespace Qor::Character {

class CharacterWindow {
public:
    virtual ~CharacterWindow() = default;
    virtual bool isWatching() const = 0;
    // The red flash of a hit.
    virtual void OnBeAttack() = 0;
    // The marks of a ghost's blow that a cross absorbed.
    virtual void GetGhostAttack() = 0;
    // The white flash; the action runs at full white.
    virtual void WhitwMask(std::function<void()> action) = 0;
    // The local human died while a teammate lives: schedules the death window.
    virtual void OnPlayerDied() = 0;
};

}  // namespace Qor::Character
