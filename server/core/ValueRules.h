// Size and shape checks of values, tables and names, before anything is stored or relayed.
#pragma once

#include "server/core/Refusal.h"
#include "server/core/ServiceSettings.h"

#include <string>

namespace Server {

class ValueRules {
public:
    explicit ValueRules(const ServiceSettings& settings) : settings_(settings) {}

    Refusal CheckValue(const Net::Wire::Value& value) const { return CheckValue(value, 1); }
    // A list of values (arguments, creation data, state values).
    Refusal CheckValues(const google::protobuf::RepeatedPtrField<Net::Wire::Value>& values) const;
    // Entries, keys (non-empty, short, each once) and values of a table.
    Refusal CheckTable(const Net::Wire::PropertyTable& table) const { return CheckTable(table, 1); }
    // A key, method, template path, nickname, room name or version string.
    Refusal CheckName(const std::string& name, const char* what, bool mayBeEmpty) const;

private:
    Refusal CheckValue(const Net::Wire::Value& value, int depth) const;
    Refusal CheckTable(const Net::Wire::PropertyTable& table, int depth) const;
    Refusal CheckLength(std::size_t length, int limit, const char* what) const;

    const ServiceSettings& settings_;
};

}  // namespace Server
