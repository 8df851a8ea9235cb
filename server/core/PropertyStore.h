// A room's or a player's custom properties: string keys to values, kept in key order.
#pragma once

#include "platform/net/wire/values.pb.h"

#include <map>
#include <string>

namespace Server {

class PropertyStore {
public:
    const Net::Wire::Value* Find(const std::string& key) const;
    std::size_t Size() const { return values_.size(); }
    // Encoded size of the keys and values held, and what it would be after `changes`.
    std::size_t Bytes() const { return bytes_; }
    std::size_t BytesAfter(const Net::Wire::PropertyTable& changes) const;
    // How many keys the store would hold after `changes` (a value without kind removes its key).
    std::size_t SizeAfter(const Net::Wire::PropertyTable& changes) const;
    void Apply(const Net::Wire::PropertyTable& changes);
    void WriteTo(Net::Wire::PropertyTable& table) const;
    void Clear() {
        values_.clear();
        bytes_ = 0;
    }

    // What one key and its value count for in Bytes().
    static std::size_t EntryBytes(const std::string& key, const Net::Wire::Value& value) {
        return key.size() + value.ByteSizeLong();
    }

private:
    std::map<std::string, Net::Wire::Value> values_;
    std::size_t bytes_ = 0;
};

}  // namespace Server
