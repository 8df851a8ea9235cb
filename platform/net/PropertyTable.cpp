/*
 * Keeps the entries in a plain vector searched from the front, so the order survives and each
 * lookup takes time in proportion to the table's size.
 */
#include "platform/net/PropertyTable.h"

#include <algorithm>

namespace Net {

PropertyTable::PropertyTable(std::initializer_list<std::pair<std::string, Value>> entries) {
    // Going through Set, a repeated key keeps its first place and takes its last value.
    for (const auto& [key, value] : entries) Set(key, value);
}

void PropertyTable::Set(std::string key, Value value) {
    for (Entry& e : entries_)
        if (e.key == key) {
            e.value = std::move(value);
            return;
        }
    entries_.push_back({std::move(key), std::move(value)});
}

bool PropertyTable::Remove(std::string_view key) {
    return std::erase_if(entries_, [key](const Entry& e) { return e.key == key; }) > 0;
}

const Value* PropertyTable::Find(std::string_view key) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
    return it == entries_.end() ? nullptr : &it->value;
}

}  // namespace Net
