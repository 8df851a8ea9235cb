#include "server/core/PropertyStore.h"

namespace Server {

const Net::Wire::Value* PropertyStore::Find(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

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

void PropertyStore::Apply(const Net::Wire::PropertyTable& changes) {
    for (const Net::Wire::Property& entry : changes.entries()) {
        if (entry.value().kind_case() == Net::Wire::Value::KIND_NOT_SET) {
            values_.erase(entry.key());
        } else {
            values_[entry.key()] = entry.value();
        }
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
