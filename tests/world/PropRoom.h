// A room of client worlds with real characters, divided into ghosts and teams, in which the master
// lays props where a test wants them. Client i's copy of a prop is prop(i, id).
#pragma once

#include <cstdint>
#include <vector>

#include "match/BareMatchScene.h"
#include "tests/support/match/MatchWindowRecorder.h"
#include "tests/support/match/CharacterRoom.h"
#include "world/PropLogic.h"

class PropRoom : public CharacterRoom {
public:
    using CharacterRoom::CharacterRoom;

    // Joins everyone, divides the room and lets the round run; false when it does not get there.
    bool Start(const std::vector<int>& ghosts, const std::vector<std::vector<int>>& teams);
    // The master lays a prop from this template at `at`; its view id once every client holds it, or 0.
    std::int32_t Lay(const char* templatePath, const Engine::Vector3& at);
    PropLogic* prop(int w, std::int32_t viewId);
    // Moves client i's own character to `at` (facing +z) and waits until every copy stands there.
    bool Place(int i, const Engine::Vector3& at);
    // Client i presses pick-up, use or drop.
    void PickUp(int i);
    void Use(int i);
    void Drop(int i);
    // True when client i's copy of every character holds what `holder` says: the holder's copy holds
    // this prop, every other copy holds nothing of it.
    bool HeldEverywhereBy(std::int32_t viewId, int holder);
    MatchWindowRecorder& matchWindow(int i);
    int Results(int i);
};
