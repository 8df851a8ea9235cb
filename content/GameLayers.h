// The game's layer numbers and names. Cameras cull by these numbers and physics filters by them;
// ApplyGameLayers writes the names into a world's physics so that code may also look them up by name.
#pragma once

#include "platform/physics/PhysicsSettings.h"

namespace Engine {
class World;
}

namespace GameLayers {

inline constexpr int kDefault = 0;       // walls, floors, doors, zones, props
inline constexpr int kPlayer = 8;        // living characters
inline constexpr int kPlayerIgnore = 9;  // dead characters: no longer met by the living
inline constexpr int kPlayerHand = 10;   // the local human's own hands and held models
inline constexpr int kGhostHand = 11;    // the local ghost's own hands
inline constexpr int kGhost = 12;        // ghosts: hidden from a dying human's camera during its death scene

// Every layer above except the first-person hands: what a camera that is nobody's eyes draws.
inline constexpr Engine::LayerMask kWorldViewMask =
    Engine::kAllLayers & ~Engine::LayerBit(kPlayerHand) & ~Engine::LayerBit(kGhostHand);

// Names the layers in the world's physics (creating it if needed). Safe to call more than once.
void ApplyGameLayers(Engine::World& world);

}  // namespace GameLayers
