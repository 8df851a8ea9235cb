// The smallest match scene a round runs in: the match objects (MatchObjects) and the four lists of
// spots laid out on a grid.
// It also registers the templates a match creates, where the world has none of its own: a bare
// character (view, status, character) and the four props as networked objects with a trigger.
// The headless run and the tests use it; the building's own scene replaces it in play.
#pragma once

#include <cstdint>

#include "platform/core/World.h"

struct BareMatchSceneDesc {
    int waitingRooms = 2;
    int spawnPoints = 4;  // three at least: one per team
    int jailPoints = 2;
    int propPoints = 12;  // a full room scatters ten props
};

class BareMatchScene {
public:
    static constexpr const char* SceneName = "Room";
    static constexpr float PropTriggerRadius = 1.0f;

    // Registers the scene under SceneName and the missing templates.
    static void Register(Engine::World& world, BareMatchSceneDesc desc = {});
    static void RegisterTemplates(Engine::World& world);
    static void Build(Engine::World& world, const BareMatchSceneDesc& desc);
};
