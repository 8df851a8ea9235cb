/*
 * Typed reads built on the backend's virtual Find, which check the kind held before taking the
 * value out, so a mismatch gives nullopt instead of an exception.
 */
#include "platform/store/KeyValueStore.h"

namespace Engine {

std::optional<int> KeyValueStore::FindInt(std::string_view key) {
    std::optional<StoredValue> value = Find(key);
    if (!value || !std::holds_alternative<int>(*value)) return std::nullopt;
    return std::get<int>(*value);
}

std::optional<std::string> KeyValueStore::FindString(std::string_view key) {
    std::optional<StoredValue> value = Find(key);
    if (!value || !std::holds_alternative<std::string>(*value)) return std::nullopt;
    return std::get<std::string>(std::move(*value));
}

}  // namespace Engine
