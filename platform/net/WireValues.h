// Conversion between the client's values and the wire's messages. Reading checks every value; what
// this client cannot take (a nested table, nesting too deep, a rotation that is not finite) gives
// nothing, and the caller drops the message with a log line.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/net/PropertyTable.h"
#include "platform/net/Value.h"
#include "platform/net/wire/Framing.h"

namespace Net {

void ToWire(const Value& value, Wire::Value& out);
void ToWire(std::string_view key, const Value& value, Wire::Property& out);
void ToWire(const PropertyTable& table, Wire::PropertyTable& out);
void ToWire(std::span<const Value> values, google::protobuf::RepeatedPtrField<Wire::Value>& out);
void ToWire(const Engine::Vector3& v, Wire::Vector3& out);
void ToWire(const Engine::Quaternion& q, Wire::Quaternion& out);

std::optional<Value> FromWire(const Wire::Value& value);
// Entries this client cannot read are left out and counted in `skipped`; a key repeated in the
// table keeps its last value.
PropertyTable FromWire(const Wire::PropertyTable& table, int& skipped);
// The same into `out` (emptied first, its room kept).
void FromWire(const Wire::PropertyTable& table, PropertyTable& out, int& skipped);
std::optional<std::vector<Value>> FromWire(const google::protobuf::RepeatedPtrField<Wire::Value>& values);
// The same into `out` (cleared first, its room kept); false when a value is unreadable.
bool FromWire(const google::protobuf::RepeatedPtrField<Wire::Value>& values, std::vector<Value>& out);
std::optional<Engine::Vector3> FromWire(const Wire::Vector3& v);
// All zero reads as no rotation.
std::optional<Engine::Quaternion> FromWire(const Wire::Quaternion& q);

}  // namespace Net
