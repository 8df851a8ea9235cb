// The match scene's own objects: the room game manager and the match controller, each with its
// scene view, the controller given the scene's four lists of spots. The match window is the
// interface's own (the scene set-up adds it). The bare scene and the building's scene both use it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"

struct MatchSpots {
    std::vector<Engine::Ref<Engine::GameObject>> WaitingRooms;
    std::vector<Engine::Ref<Engine::GameObject>> SpawnPoints;
    std::vector<Engine::Ref<Engine::GameObject>> GhostJailPoints;
    std::vector<Engine::Ref<Engine::GameObject>> PropPoints;
};

class MatchObjects {
public:
    static constexpr std::int32_t GameManagerViewId = 1;
    static constexpr std::int32_t ControllerViewId = 2;

    static void Create(Engine::World& world, MatchSpots spots);
};
