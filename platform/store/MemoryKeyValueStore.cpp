/*
 * Keeps the entries in an ordered map and hands out copies, so a later Set or Delete cannot change
 * a value already returned.
 */
#include "platform/store/MemoryKeyValueStore.h"

namespace Engine {

std::optional<StoredValue> MemoryKeyValueStore::Find(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryKeyValueStore::Set(std::string_view key, const StoredValue& value) {
    // The transparent comparator looks up by view; a key string is built only for a new entry.
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}

void MemoryKeyValueStore::Delete(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace Engine
