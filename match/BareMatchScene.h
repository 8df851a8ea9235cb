// The smallest match scene a round runs in: the match objects (MatchObjects) and the four lists of
// spots laid out on a grid.
// It also registers the templates a match creates, where the world has none of its own: a bare
// character (view, status, body, camera, two fists, a hand and a marked body part) and the four
// props as networked objects with their model, zone and logic, and their hand models. A main gate
// stands beside the grid.
// The headless run and the tests use it; the building's own scene replaces it in play.
#pragma once

#include <cstdint>
#include <utility>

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
    static constexpr int PlayerLayer = 8;
    static constexpr float EyeHeight = 1.6f;
    // Uses of a new prop, by kind.
    static constexpr int CrossDurable = 1;
    static constexpr int CandleDurable = 2;
    static constexpr int CameraDurable = 3;
    static constexpr int KeyDurable = 1;
    // Where the main gate's zone stands, and its half size.
    static constexpr float GateX = -20.0f;
    static constexpr float GateZ = 0.0f;
    static constexpr float GateHalfSize = 1.5f;

    // Registers the scene under SceneName and the missing templates.
    static void Register(Engine::World& world, BareMatchSceneDesc desc = {});
    static void RegisterTemplates(Engine::World& world);
    static void Build(Engine::World& world, const BareMatchSceneDesc& desc);
    // The lowest and highest corner (x, z) of the piece of floor that holds the gate and every spot
    // of a scene built from `desc`.
    static std::pair<Engine::Vector2, Engine::Vector2> FloorExtent(const BareMatchSceneDesc& desc);
};
