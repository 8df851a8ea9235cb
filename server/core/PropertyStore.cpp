/*
 * Keeps a running byte total beside the map, so the size of the store is known without measuring
 * every value again. SizeAfter and BytesAfter forecast what Apply will leave, and both compare
 * each change with the present contents only. They therefore expect a table to name each key once.
 */
#include "server/core/PropertyStore.h"

namespace Server {

const Net::Wire::Value* PropertyStore::Find(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

// Only a new key or a real removal moves the count: with 5 keys, adding one, overwriting one and
// removing an absent one gives 6.
std::size_t PropertyStore::SizeAfter(const Net::Wire::PropertyTable& changes) const {
    std::size_t size = values_.size();
    for (const Net::Wire::Property& entry : changes.entries()) {
        const bool present = values_.contains(entry.key());
        const bool removes = entry.value().kind_case() == Net::Wire::Value::KIND_NOT_SET;
        if (present && removes) {
            --size;
        } else if (!present && !removes) {
            ++size;
        }
    }
    return size;
}

std::size_t PropertyStore::BytesAfter(const Net::Wire::PropertyTable& changes) const {
    std::size_t bytes = bytes_;
    for (const Net::Wire::Property& entry : changes.entries()) {
        // The old entry is taken off whether the change replaces or removes it: 100 bytes with a
        // 12-byte entry replaced by a 20-byte one gives 108.
        if (const Net::Wire::Value* old = Find(entry.key())) {
            bytes -= EntryBytes(entry.key(), *old);
        }
        if (entry.value().kind_case() != Net::Wire::Value::KIND_NOT_SET) {
            bytes += EntryBytes(entry.key(), entry.value());
        }
    }
    return bytes;
}

void PropertyStore::Apply(const Net::Wire::PropertyTable& changes) {
    for (const Net::Wire::Property& entry : changes.entries()) {
        const bool sets = entry.value().kind_case() != Net::Wire::Value::KIND_NOT_SET;
        const auto found = values_.find(entry.key());
        if (found != values_.end()) {
            // Measured before the value is overwritten or erased, while its old size can still be
            // read.
            bytes_ -= EntryBytes(entry.key(), found->second);
            if (!sets) {
                values_.erase(found);
                continue;
            }
            found->second = entry.value();  // a key set again keeps its entry
        } else if (sets) {
            values_.emplace(entry.key(), entry.value());
        }
        if (sets) bytes_ += EntryBytes(entry.key(), entry.value());
    }
}

void PropertyStore::WriteTo(Net::Wire::PropertyTable& table) const {
    for (const auto& [key, value] : values_) {
        Net::Wire::Property* entry = table.add_entries();
        entry->set_key(key);
        *entry->mutable_value() = value;
    }
}

}  // namespace Server
