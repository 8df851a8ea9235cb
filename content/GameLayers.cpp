/*
 * Writes the layer names into the world's physics from one table; a layer added to the header
 * needs a row here too, or it cannot be looked up by name.
 */
#include "content/GameLayers.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace GameLayers {

void ApplyGameLayers(Engine::World& world) {
    struct Named {
        int layer;
        const char* name;
    };
    static constexpr Named kNames[] = {
        {kDefault, "Default"},       {kPlayer, "Player"},       {kPlayerIgnore, "PlayerIgnore"},
        {kPlayerHand, "PlayerHand"}, {kGhostHand, "GhostHand"}, {kGhost, "Ghost"},
    };
    auto& physics = world.Local<Engine::PhysicsWorld>();
    for (const Named& n : kNames) physics.SetLayerName(n.layer, n.name);
}

}  // namespace GameLayers
