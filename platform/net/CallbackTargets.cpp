#include "platform/net/CallbackTargets.h"

#include <algorithm>

namespace Net {

void CallbackTargets::Add(Engine::Component& target) {
    if (!Contains(target)) targets_.emplace_back(target);
}

void CallbackTargets::Remove(const Engine::Component& target) {
    std::erase_if(targets_, [&target](const auto& ref) { return ref.Get() == &target; });
}

bool CallbackTargets::Contains(const Engine::Component& target) const {
    return std::any_of(targets_.begin(), targets_.end(),
                       [&target](const auto& ref) { return ref.Get() == &target; });
}

void CallbackTargets::Prune() {
    std::erase_if(targets_, [](const auto& ref) { return !ref; });
}

}  // namespace Net
