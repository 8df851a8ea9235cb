// A table of custom properties: string keys and values, in the order they were first set. Room and
// player properties, a room's first properties, a random join's filter and every "changed keys"
// table of a callback are tables like this.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/Value.h"
#include "platform/net/ValueTraits.h"

namespace Net {

class PropertyTable {
public:
    struct Entry {
        std::string key;
        Value value;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    PropertyTable() = default;
    PropertyTable(std::initializer_list<std::pair<std::string, Value>> entries);

    // Replaces the value of a key already present, in its place; else appends.
    void Set(std::string key, Value value);
    bool Remove(std::string_view key);
    // Empties the table; its room stays for the next entries.
    void Clear() { entries_.clear(); }
    const Value* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // The value as T; nothing when the key is absent or holds another kind.
    template <class T>
    std::optional<T> Get(std::string_view key) const {
        const Value* v = Find(key);
        return v ? ValueAs<T>(*v) : std::nullopt;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const PropertyTable&, const PropertyTable&) = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace Net
