// The components that listen to the network client's events. Each is held by handle: a destroyed
// (or destroying) listener is never called, and one added during an event hears the next one.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace Net {

class CallbackTargets {
public:
    // A component registered twice is called once.
    void Add(Engine::Component& target);
    void Remove(const Engine::Component& target);

    // Calls f(listener) for every registered component that implements I, in registration order,
    // through the world's dispatch (an exception is logged and the others still hear the event).
    // The targets the event began with are walked by index: while it runs (and any event within
    // it), one added goes after them and one removed is cleared in its place, so none moves.
    template <class I, class F>
    void Each(Engine::World& world, std::string_view what, F&& f) {
        const std::size_t count = targets_.size();
        ++walks_;
        for (std::size_t i = 0; i < count; ++i) {
            Engine::Component* c = targets_[i].Get();
            if (!c || c->destroyRequested()) continue;
            if (I* listener = Engine::GameObject::As<I>(*c)) world.Dispatch(what, [&] { f(*listener); });
        }
        if (--walks_ == 0) Prune();
    }

private:
    bool Contains(const Engine::Component& target) const;
    void Prune();

    std::vector<Engine::Ref<Engine::Component>> targets_;
    int walks_ = 0;  // the events running
};

}  // namespace Net
