/*
 * Searches the current world for its match, tolerating a missing world.
 */
#include "world/PropMatch.h"

#include "platform/core/World.h"

PropMatch* PropMatch::Find() {
    Engine::World* world = Engine::World::TryCurrent();
    return world ? world->FindObjectOfType<PropMatch>() : nullptr;
}
