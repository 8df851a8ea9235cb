/*
 * Keeps the list of ghosts inside a zone and reports arrivals and departures to the manager. Start
 * has to accept the camera number and register the zone first; until then the trigger callbacks
 * record nothing. Listed ghosts can stop counting without leaving, so GhostCount tests each entry
 * when asked and does not rely on the list's length.
 */
#include "world/MonitorGhostTrigger.h"

#include <algorithm>

#include "characters/Character.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "world/MonitorManager.h"

using Qor::Character::Character;

void MonitorGhostTrigger::Start() {
    MonitorManager* manager = MonitorManager::Instance();
    if (!manager || !manager->IsCameraNumber(monitorIndex)) {
        world().log().Error("surveillance: watched area '" + gameObject().name() + "' names camera " +
                            std::to_string(monitorIndex) + ", which the level does not have");
        return;
    }
    inert_ = false;
    manager->AddArea(*this);
}

int MonitorGhostTrigger::GhostCount() const {
    return static_cast<int>(std::count_if(ghosts_.begin(), ghosts_.end(), Counts));
}

bool MonitorGhostTrigger::Counts(const Engine::Ref<Character>& ghost) {
    return ghost && ghost->gameObject().activeInHierarchy() && !ghost->IsHuman();
}

Character* MonitorGhostTrigger::GhostOf(Engine::Collider& other) {
    Character* c = other.gameObject().GetComponent<Character>();
    return c && !c->IsHuman() ? c : nullptr;
}

void MonitorGhostTrigger::OnTriggerEnter(Engine::Collider& other) {
    Character* ghost = GhostOf(other);
    if (inert_ || !ghost) return;
    // Drops entries that no longer count, so they do not pile up; GhostCount would skip them
    // anyway.
    std::erase_if(ghosts_, [](const Engine::Ref<Character>& g) { return !Counts(g); });
    ghosts_.emplace_back(ghost);
    // The ghost is listed before this call, because the manager asks for the count and ignores an
    // entry while it is zero.
    if (MonitorManager* manager = MonitorManager::Instance()) manager->OnTriggerGhost(monitorIndex, true);
}

void MonitorGhostTrigger::OnTriggerExit(Engine::Collider& other) {
    // Takes any character, not just a ghost, so one that changed role inside the zone is still
    // removed.
    Character* c = other.gameObject().GetComponent<Character>();
    if (inert_ || !c) return;
    const auto it = std::find(ghosts_.begin(), ghosts_.end(), Engine::Ref<Character>(c));
    if (it == ghosts_.end()) return;
    ghosts_.erase(it);
    if (MonitorManager* manager = MonitorManager::Instance()) manager->OnTriggerGhost(monitorIndex, false);
}
