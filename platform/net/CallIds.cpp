/*
 * Maps names to numbers and back with a vector and a map, which Name fills and Clear empties
 * together.
 */
#include "platform/net/CallIds.h"

namespace Net {

void CallIds::Clear() {
    names_.clear();
    ids_.clear();
}

bool CallIds::Name(std::uint32_t id, const std::string& method) {
    if (const std::string* known = NameOf(id)) return *known == method;
    // With two names kept, only id 3 is accepted, and not for a name already numbered.
    if (id != names_.size() + 1 || method.empty() || ids_.contains(method)) return false;
    names_.push_back(method);
    ids_.emplace(method, id);
    return true;
}

std::uint32_t CallIds::IdOf(std::string_view method) const {
    const auto found = ids_.find(method);
    return found != ids_.end() ? found->second : 0;
}

const std::string* CallIds::NameOf(std::uint32_t id) const {
    return id >= 1 && id <= names_.size() ? &names_[id - 1] : nullptr;
}

}  // namespace Net
