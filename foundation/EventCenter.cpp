/*
 * Looks up, checks and clears the entries of the current world's listener table. The header's
 * templates first call one of the EntryFor functions, which compares handler types through
 * type_info, and only then cast the entry to its concrete EventListeners type. A mismatch
 * therefore ends in an exception before that cast is reached.
 */
#include "foundation/EventCenter.h"

#include <algorithm>

#include "platform/core/EngineLog.h"
#include "platform/core/World.h"

namespace Quorvel::Client::Game::Common {

EventCenter::Table& EventCenter::CurrentTable() { return Engine::World::Current().Local<Table>(); }

EventCenter::Entry& EventCenter::EntryForAdding(EGameEvent eventType, const std::type_info& type,
                                                const std::string& typeName) {
    // The lookup creates a null entry for a new id. It is returned by reference so that
    // AddListener can fill it in place, and it stays null when the added handler is empty.
    Entry& entry = CurrentTable().mEventTable[eventType];
    if (entry && entry->handlerType() != type)
        throw ListenerException("Attempting to add listener with inconsistent signature for event type " +
                                ToString(eventType) + ". Current listeners have type " +
                                entry->handlerTypeName() + " and listener being added has type " + typeName);
    return entry;
}

EventListenersBase& EventCenter::EntryForRemoving(EGameEvent eventType, const std::type_info& type,
                                                  const std::string& typeName) {
    auto& table = CurrentTable().mEventTable;
    const auto it = table.find(eventType);
    if (it == table.end())
        throw ListenerException("Attempting to remove listener for type \"" + ToString(eventType) +
                                "\" but Messenger doesn't know about this event type.");
    // An id that was only ever given an empty handler has an entry but no list to remove from.
    if (!it->second)
        throw ListenerException("Attempting to remove listener with for event type \"" + ToString(eventType) +
                                "\" but current listener is null.");
    if (it->second->handlerType() != type)
        throw ListenerException("Attempting to remove listener with inconsistent signature for event type " +
                                ToString(eventType) + ". Current listeners have type " +
                                it->second->handlerTypeName() + " and listener being removed has type " +
                                typeName);
    return *it->second;
}

EventListenersBase* EventCenter::EntryForBroadcast(EGameEvent eventType, const std::type_info& type) {
    auto& table = CurrentTable().mEventTable;
    const auto it = table.find(eventType);
    // An id without an entry has no listeners, which is a normal case: the broadcast does nothing.
    if (it == table.end()) return nullptr;
    // A null entry has no handler type to match, so it is reported like a wrong signature.
    if (!it->second || it->second->handlerType() != type)
        throw BroadcastException("Broadcasting message \"" + ToString(eventType) +
                                 "\" but listeners have a different signature than the broadcaster.");
    return it->second.get();
}

void EventCenter::EraseIfEmpty(EGameEvent eventType) {
    auto& table = CurrentTable().mEventTable;
    const auto it = table.find(eventType);
    // Dropping the empty entry also forgets its handler type, so the next listener of this id may
    // use another signature.
    if (it != table.end() && it->second && it->second->empty()) table.erase(it);
}

// Erases the entry even when the id is marked permanent; the mark only matters to Cleanup.
void EventCenter::RemoveAllListener(EGameEvent eventType) { CurrentTable().mEventTable.erase(eventType); }

void EventCenter::MarkAsPermanent(EGameEvent eventType) {
    // A repeated mark adds a duplicate, which changes nothing because Cleanup only asks whether
    // the id is present.
    CurrentTable().mPermanentMessages.push_back(eventType);
}

void EventCenter::Cleanup() {
    Table& table = CurrentTable();
    std::erase_if(table.mEventTable, [&](const auto& entry) {
        return std::find(table.mPermanentMessages.begin(), table.mPermanentMessages.end(), entry.first) ==
               table.mPermanentMessages.end();
    });
}

// The static type of evt is CEvent, so the handler type looked up is Callback<CEvent>.
void EventCenter::SendEvent(const CEvent& evt) { Broadcast(evt.GetEventId(), evt); }

void EventCenter::PrEGameEventEventTable() {
    Engine::Debug::Log("\t\t\t=== MESSENGER PrEGameEventEventTable ===");
    for (const auto& [id, entry] : CurrentTable().mEventTable)
        Engine::Debug::Log("\t\t\t" + ToString(id) + "\t\t" +
                           (entry ? entry->handlerTypeName() : std::string()));
    Engine::Debug::Log("\n");
}

bool EventCenter::HasEntry(EGameEvent eventType) { return CurrentTable().mEventTable.contains(eventType); }

}  // namespace Quorvel::Client::Game::Common
