// What a tween is made from: its timing description and, for tweens of other components' properties,
// the getter and setter pair bound to the component that owns the property.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

namespace Engine {

// Defaults of every tween live here; designated initialisers name the rest:
// TweenDesc{.duration = 0.4f, .delay = 0.2f, .relative = true}.
struct TweenDesc {
    float duration = 0.0f;  // seconds of change after the delay; 0 lands on the end value at once
    float delay = 0.0f;     // seconds before the tween reads its start value and begins
    Ease ease = Ease::OutQuad;
    bool relative = false;  // the end value is an offset from the value found when the tween begins
    bool unscaled = false;  // advances by the frame time before the world's time scale
    // Runs once, in the tween phase, when the tween reaches its end or is completed; never after a
    // stop or when the target is gone.
    std::function<void()> onComplete = {};
};

struct SequenceDesc {
    float delay = 0.0f;
    bool unscaled = false;
    // Optional: the sequence is a tween of this object and stops quietly once it is gone (its own
    // tweens stop on their own targets either way).
    Object* owner = nullptr;
    std::function<void()> onComplete = {};
};

// A property of some component, read and written by the tween. The tween stops quietly once the
// owner is gone or about to be destroyed, and never calls get or set after that.
template <class V>
struct TweenAccess {
    Ref<Object> owner;
    std::function<V()> get;
    std::function<void(const V&)> set;
};

// Binds a property of a component (or of any Object) through its getter and setter, member function
// pointers or callables taking the owner: BindProperty(group, &Group::alpha, &Group::SetAlpha).
template <class T, class Get, class Set>
auto BindProperty(T& owner, Get get, Set set) {
    using V = std::decay_t<std::invoke_result_t<Get, T&>>;
    const Ref<T> ref(owner);
    return TweenAccess<V>{
        Ref<Object>(owner),
        [ref, get] { return std::invoke(get, *ref); },
        [ref, set](const V& v) { std::invoke(set, *ref, v); },
    };
}

}  // namespace Engine
