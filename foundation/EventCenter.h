// The event center: the publish/subscribe bus through which game code tells the interface and other
// listeners what happened. One combined handler per event id; every listener and every broadcast of
// one id must agree on the handler type, or the call throws ListenerException / BroadcastException.
//
// The table belongs to the current world (World::Current(), which must be set: game code runs inside
// a world's frame or dispatch), so clients in one process never see each other's listeners. A
// handler's object belongs to that same world. Main thread only.
//
//   EventCenter::AddListener(EGameEvent::eGameEvent_UpdatePickBtnUI,
//                            Callback<bool>(*this, &PickButton::OnReach));
//   EventCenter::Broadcast(EGameEvent::eGameEvent_UpdatePickBtnUI, true);
//
// Broadcast takes its handler type from the static types of its arguments: pass std::string, not a
// string literal, to reach Callback<std::string> listeners.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/BroadcastException.h"
#include "foundation/CEvent.h"
#include "foundation/Callback.h"
#include "foundation/EGameEvent.h"
#include "foundation/EventListeners.h"
#include "foundation/ListenerException.h"

namespace Quorvel::Client::Game::Common {

class EventCenter {
public:
    EventCenter() = delete;

    // Appends the handler; the same handler added twice runs twice. An empty handler adds nothing.
    template <class... Args>
    static void AddListener(EGameEvent eventType, const Callback<Args...>& handler) {
        using Handler = Callback<Args...>;
        std::unique_ptr<EventListenersBase>& entry =
            EntryForAdding(eventType, typeid(Handler), Handler::TypeName());
        if (!handler) return;
        if (!entry) entry = std::make_unique<EventListeners<Args...>>();
        static_cast<EventListeners<Args...>&>(*entry).Add(handler);
    }

    // Removes the last handler equal to this one; deletes the id's entry when none is left.
    template <class... Args>
    static void RemoveListener(EGameEvent eventType, const Callback<Args...>& handler) {
        using Handler = Callback<Args...>;
        EventListenersBase& entry = EntryForRemoving(eventType, typeid(Handler), Handler::TypeName());
        static_cast<EventListeners<Args...>&>(entry).Remove(handler);
        EraseIfEmpty(eventType);
    }

    // Calls every handler of the id, in the order they were added, as the list stood when the
    // broadcast began. A handler's exception goes on to the caller; the rest do not run.
    template <class... Args>
    static void Broadcast(EGameEvent eventType, const Args&... args) {
        using Handler = Callback<Args...>;
        EventListenersBase* entry = EntryForBroadcast(eventType, typeid(Handler));
        if (!entry) return;
        const auto handlers = static_cast<EventListeners<Args...>&>(*entry).Snapshot();
        for (const Handler& handler : *handlers) handler(args...);
    }

    static void RemoveAllListener(EGameEvent eventType);
    // Keeps the id's entry through Cleanup.
    static void MarkAsPermanent(EGameEvent eventType);
    // Deletes every entry whose id was not marked permanent.
    static void Cleanup();
    // Broadcasts the record under its own id to the Callback<CEvent> listeners.
    static void SendEvent(const CEvent& evt);
    // Writes the table to the log, one line per id.
    static void PrEGameEventEventTable();
    // True while the table has an entry for the id (possibly with an empty handler).
    static bool HasEntry(EGameEvent eventType);

private:
    // An id's entry; null stands for an empty handler.
    using Entry = std::unique_ptr<EventListenersBase>;
    struct Table {
        std::map<EGameEvent, Entry> mEventTable;
        std::vector<EGameEvent> mPermanentMessages;
    };
    static Table& CurrentTable();

    // The checks of each operation; they throw before anything changes.
    static Entry& EntryForAdding(EGameEvent eventType, const std::type_info& type,
                                 const std::string& typeName);
    static EventListenersBase& EntryForRemoving(EGameEvent eventType, const std::type_info& type,
                                                const std::string& typeName);
    static EventListenersBase* EntryForBroadcast(EGameEvent eventType, const std::type_info& type);
    static void EraseIfEmpty(EGameEvent eventType);
};

}  // namespace Quorvel::Client::Game::Common
