/*
 * Collects match entries in a journal held by the current world, from Write until Take empties it.
 */
#include "foundation/MatchJournal.h"

#include "platform/core/World.h"

MatchJournal& MatchJournal::Current() { return Engine::World::Current().Local<MatchJournal>(); }

void MatchJournal::Write(std::string kind, Values values) {
    // With no current world the entry is dropped.
    Engine::World* world = Engine::World::TryCurrent();
    if (!world) return;
    MatchJournal& journal = world->Local<MatchJournal>();
    if (journal.enabled_) journal.entries_.push_back({std::move(kind), std::move(values)});
}

// Leaves an empty list behind, so no entry is handed out twice.
std::vector<MatchJournal::Entry> MatchJournal::Take() { return std::exchange(entries_, {}); }
