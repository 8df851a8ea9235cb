// The per-world slot behind a game class's static `Instance`: set when the instance is created,
// cleared when it is destroyed, and reading null once it is gone.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace Engine {

template <class T>
struct InstanceSlot {
    Ref<T> ref;
};

// The current world's slot for T.
template <class T>
Ref<T>& Slot() {
    return World::Current().Local<InstanceSlot<T>>().ref;
}

}  // namespace Engine
