/*
 * Keeps one shared copy of each tag name in a set guarded by a lock, so that equal names give the
 * same reference.
 */
#include "platform/core/TagNames.h"

#include <mutex>
#include <set>

namespace Engine {

const std::string& TagNames::Untagged() {
    static const std::string& untagged = Keep("Untagged");
    return untagged;
}

const std::string& TagNames::Keep(std::string_view name) {
    static std::mutex lock;
    // The transparent comparison lets find take a string_view without building a string.
    static std::set<std::string, std::less<>> names;  // nodes never move: the references hold
    const std::scoped_lock guard(lock);
    auto found = names.find(name);
    if (found == names.end()) found = names.emplace(name).first;
    return *found;
}

}  // namespace Engine
