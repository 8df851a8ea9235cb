// What the match logic tells the match window: the night sub-phase notices, the connection-lost
// notice, the local player's result and the white flash of a camera shot. The window component
// implements this interface; the match logic finds it among the active objects of its world and
// does nothing when there is none.
#pragma once

#include <functional>

#include "foundation/ZuzidUrozState.h"

class MatchWindow {
public:
    virtual ~MatchWindow() = default;

    virtual void OnZuzidUrozChange(ZuzidUrozState state) = 0;
    virtual void OnShowUIDisconnect() = 0;
    virtual void ShowResult(bool isWin) = 0;
    // Turns the screen white, runs the action at full white, then fades.
    virtual void WhitwMask(std::function<void()> action) = 0;

    // The window of the current world, or null.
    static MatchWindow* Find();
};
