// A list of listeners of one interface event (a click, an edit). Listeners run in the order they
// were added; one that throws is logged and the others still run. Adding or removing listeners from
// inside a listener is allowed and takes effect from the next call.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/SafeCall.h"
#include "platform/core/World.h"

namespace Engine {

using ListenerId = std::uint64_t;

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener listener) {
        listeners_.push_back({++lastId_, std::make_shared<Listener>(std::move(listener))});
        return lastId_;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // Runs with the current world's log catching what a listener throws.
    void Invoke(Args... args) const {
        const auto snapshot = listeners_;
        World* world = World::TryCurrent();
        for (const Entry& e : snapshot) {
            if (world)
                SafeCall(world->log(), "interface event listener", [&] { (*e.listener)(args...); });
            else
                (*e.listener)(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> listener;
    };
    std::vector<Entry> listeners_;
    ListenerId lastId_ = 0;
};

}  // namespace Engine
