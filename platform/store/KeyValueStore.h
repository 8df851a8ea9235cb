// The engine's key-value store: string keys, each holding a 32-bit integer or a string. Backends
// implement Find, Set and Delete; the typed reads on top treat a key of the other kind as absent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

using StoredValue = std::variant<int, std::string>;
using StoredEntries = std::vector<std::pair<std::string, StoredValue>>;

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::optional<StoredValue> Find(std::string_view key) = 0;
    virtual void Set(std::string_view key, const StoredValue& value) = 0;
    virtual void Delete(std::string_view key) = 0;

    std::optional<int> FindInt(std::string_view key);
    std::optional<std::string> FindString(std::string_view key);
    // True when the key holds a value of either kind.
    bool HasKey(std::string_view key) { return Find(key).has_value(); }
};

}  // namespace Engine
