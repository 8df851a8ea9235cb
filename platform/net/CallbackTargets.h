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
    template <class I, class F>
    void Each(Engine::World& world, std::string_view what, F&& f) {
        const auto snapshot = targets_;
        for (const auto& ref : snapshot) {
            Engine::Component* c = ref.Get();
            if (!c || c->destroyRequested() || !Contains(*c)) continue;
            if (I* listener = Engine::GameObject::As<I>(*c)) world.Dispatch(what, [&] { f(*listener); });
        }
        Prune();
    }

private:
    bool Contains(const Engine::Component& target) const;
    void Prune();

    std::vector<Engine::Ref<Engine::Component>> targets_;
};

}  // namespace Net
