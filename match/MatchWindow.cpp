/*
 * Looks the window up afresh on each call; no world gives null.
 */
#include "match/MatchWindow.h"

#include "platform/core/World.h"

MatchWindow* MatchWindow::Find() {
    Engine::World* world = Engine::World::TryCurrent();
    return world ? world->FindObjectOfType<MatchWindow>() : nullptr;
}
