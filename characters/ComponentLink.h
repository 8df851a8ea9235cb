// A handle to a component seen through one of the interfaces in this folder (a prop, door, console,
// hand, fist, name plate or match window as a character uses it). Those components live in other
// folders and implement the interface; the handle reads as null once the component is destroyed.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Qor::Character {

template <class I>
class ComponentLink {
public:
    ComponentLink() = default;
    ComponentLink(std::nullptr_t) {}
    // Null unless the component implements I.
    explicit ComponentLink(Engine::Component* component)
        : ref_(dynamic_cast<I*>(component) ? component : nullptr) {}
    // The component behind an interface pointer; null unless it is a component.
    static ComponentLink Of(I* link) { return ComponentLink(dynamic_cast<Engine::Component*>(link)); }

    I* Get() const { return dynamic_cast<I*>(ref_.Get()); }
    Engine::Component* component() const { return ref_.Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    I* operator->() const { return Get(); }
    void Reset() { ref_.Reset(); }

    friend bool operator==(const ComponentLink& a, const ComponentLink& b) { return a.ref_ == b.ref_; }

private:
    Engine::Ref<Engine::Component> ref_;
};

}  // namespace Qor::Character
