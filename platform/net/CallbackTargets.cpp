/*
 * Keeps the list of listeners; removal empties a handle in place and Prune drops the empty ones.
 */
#include "platform/net/CallbackTargets.h"

#include <algorithm>

namespace Net {

void CallbackTargets::Add(Engine::Component& target) {
    if (!Contains(target)) targets_.emplace_back(target);
}

void CallbackTargets::Remove(const Engine::Component& target) {
    for (auto& ref : targets_)
        if (ref.Get() == &target) ref.Reset();
    // A running event walks by index, so pruning then waits for the outermost Each to end.
    if (walks_ == 0) Prune();
}

bool CallbackTargets::Contains(const Engine::Component& target) const {
    return std::any_of(targets_.begin(), targets_.end(),
                       [&target](const auto& ref) { return ref.Get() == &target; });
}

void CallbackTargets::Prune() {
    std::erase_if(targets_, [](const auto& ref) { return !ref; });
}

}  // namespace Net
