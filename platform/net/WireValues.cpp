/*
 * Converts values, property tables, vectors and quaternions to and from their protobuf messages.
 * ToWire clears a value, list or table message before filling it, and calls itself for nested
 * arrays. FromWire refuses a single value or a list as a whole when a part can't be read, while a
 * table leaves out just the unreadable entries and counts them. Vectors and quaternions with a NaN
 * or infinite component are refused.
 */
#include "platform/net/WireValues.h"

#include <cmath>

namespace Net {

namespace {

// Arrays inside arrays deeper than this are refused; the game nests two levels at most.
constexpr int kMaxNesting = 8;

// Reserves once for the known size instead of growing during the Adds; the cast is there because
// protobuf counts in int.
template <class Repeated, class T>
void CopyOut(const std::vector<T>& from, Repeated& to) {
    to.Reserve(static_cast<int>(from.size()));
    for (const T& v : from) to.Add(v);
}

template <class T, class Repeated>
std::vector<T> CopyIn(const Repeated& from) {
    return std::vector<T>(from.begin(), from.end());
}

// Calls itself for the items of an array. `depth` is the number of arrays around the value, 0 at
// the top, and nullopt from one item makes the whole value nullopt.
std::optional<Value> ReadValue(const Wire::Value& value, int depth) {
    using K = Wire::Value::KindCase;
    switch (value.kind_case()) {
        // An unset kind is a valid None, not a failure: the optional holds an empty Value.
        case K::KIND_NOT_SET: return Value();
        case K::kIntValue: return Value(value.int_value());
        case K::kBoolValue: return Value(value.bool_value());
        case K::kFloatValue: return Value(value.float_value());
        case K::kStringValue: return Value(value.string_value());
        case K::kBytesValue: return Value(Bytes(value.bytes_value().begin(), value.bytes_value().end()));
        case K::kIntArray: return Value(CopyIn<std::int32_t>(value.int_array().values()));
        case K::kFloatArray: return Value(CopyIn<float>(value.float_array().values()));
        case K::kBoolArray: return Value(CopyIn<bool>(value.bool_array().values()));
        case K::kStringArray: return Value(CopyIn<std::string>(value.string_array().values()));
        case K::kValueArray: {
            // Bounds the recursion, since the sender decides how deep a message nests. Arrays at
            // depths 0 to 7 are read and one at depth 8 is refused, even when empty, so eight
            // nested arrays pass and a ninth fails them all.
            if (depth >= kMaxNesting) return std::nullopt;
            Value::Array items;
            items.reserve(static_cast<std::size_t>(value.value_array().values_size()));
            for (const Wire::Value& item : value.value_array().values()) {
                auto v = ReadValue(item, depth + 1);
                if (!v) return std::nullopt;
                items.push_back(std::move(*v));
            }
            return Value(std::move(items));
        }
        // ValueType has no kind for a table, so one is refused.
        case K::kTableValue: return std::nullopt;
    }
    return std::nullopt;
}

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

void ToWire(const Value& value, Wire::Value& out) {
    // A reused message may still hold another kind. None sets nothing below, so it relies on this
    // Clear to leave the kind unset.
    out.Clear();
    switch (value.type()) {
        case ValueType::None: break;
        case ValueType::Int: out.set_int_value(*value.TryGet<std::int32_t>()); break;
        case ValueType::Bool: out.set_bool_value(*value.TryGet<bool>()); break;
        case ValueType::Float: out.set_float_value(*value.TryGet<float>()); break;
        case ValueType::String: out.set_string_value(*value.TryGet<std::string>()); break;
        case ValueType::Bytes: {
            const Bytes& b = *value.TryGet<Bytes>();
            out.set_bytes_value(std::string(b.begin(), b.end()));
            break;
        }
        case ValueType::IntArray:
            CopyOut(*value.TryGet<std::vector<std::int32_t>>(), *out.mutable_int_array()->mutable_values());
            break;
        case ValueType::FloatArray:
            CopyOut(*value.TryGet<std::vector<float>>(), *out.mutable_float_array()->mutable_values());
            break;
        case ValueType::BoolArray: {
            auto& to = *out.mutable_bool_array()->mutable_values();
            for (bool b : *value.TryGet<std::vector<bool>>()) to.Add(b);
            break;
        }
        case ValueType::StringArray:
            for (const std::string& s : *value.TryGet<std::vector<std::string>>())
                out.mutable_string_array()->add_values(s);
            break;
        case ValueType::Array:
            for (const Value& item : *value.TryGet<Value::Array>())
                ToWire(item, *out.mutable_value_array()->add_values());
            break;
    }
}

void ToWire(std::string_view key, const Value& value, Wire::Property& out) {
    out.set_key(key.data(), key.size());
    ToWire(value, *out.mutable_value());
}

void ToWire(const PropertyTable& table, Wire::PropertyTable& out) {
    out.Clear();
    for (const auto& entry : table) ToWire(entry.key, entry.value, *out.add_entries());
}

void ToWire(std::span<const Value> values, google::protobuf::RepeatedPtrField<Wire::Value>& out) {
    out.Clear();
    for (const Value& v : values) ToWire(v, *out.Add());
}

void ToWire(const Engine::Vector3& v, Wire::Vector3& out) {
    out.set_x(v.x);
    out.set_y(v.y);
    out.set_z(v.z);
}

void ToWire(const Engine::Quaternion& q, Wire::Quaternion& out) {
    out.set_x(q.x);
    out.set_y(q.y);
    out.set_z(q.z);
    out.set_w(q.w);
}

std::optional<Value> FromWire(const Wire::Value& value) { return ReadValue(value, 0); }

PropertyTable FromWire(const Wire::PropertyTable& table, int& skipped) {
    PropertyTable out;
    FromWire(table, out, skipped);
    return out;
}

void FromWire(const Wire::PropertyTable& table, PropertyTable& out, int& skipped) {
    out.Clear();
    // Counts afresh on each call: a table of five entries with one unreadable gives four Sets and
    // skipped = 1.
    skipped = 0;
    for (const Wire::Property& p : table.entries()) {
        if (auto v = FromWire(p.value()))
            out.Set(p.key(), std::move(*v));
        else
            ++skipped;
    }
}

std::optional<std::vector<Value>> FromWire(const google::protobuf::RepeatedPtrField<Wire::Value>& values) {
    std::vector<Value> out;
    if (!FromWire(values, out)) return std::nullopt;
    return out;
}

// On false `out` is left half done and must not be used: with the third of four values unreadable,
// the first two are new and the last two are still old or empty.
bool FromWire(const google::protobuf::RepeatedPtrField<Wire::Value>& values, std::vector<Value>& out) {
    // The values already in `out` are filled again: bytes (a pose in every state) keep their storage.
    out.resize(static_cast<std::size_t>(values.size()));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Wire::Value& item = values[static_cast<int>(i)];
        if (item.kind_case() == Wire::Value::kBytesValue) {
            out[i].Refill<Bytes>().assign(item.bytes_value().begin(), item.bytes_value().end());
            continue;
        }
        auto v = FromWire(item);
        // One unreadable value fails the list, as leaving it out would shift those behind it to
        // other positions.
        if (!v) return false;
        out[i] = std::move(*v);
    }
    return true;
}

std::optional<Engine::Vector3> FromWire(const Wire::Vector3& v) {
    if (!Finite(v.x()) || !Finite(v.y()) || !Finite(v.z())) return std::nullopt;
    return Engine::Vector3(v.x(), v.y(), v.z());
}

std::optional<Engine::Quaternion> FromWire(const Wire::Quaternion& q) {
    if (!Finite(q.x()) || !Finite(q.y()) || !Finite(q.z()) || !Finite(q.w())) return std::nullopt;
    // The constructor takes w first, unlike the x, y, z, w order used for the message. Dividing by
    // the length scales the rotation: x, y, z, w of 0, 0, 0, 2 has length 2 and becomes 0, 0, 0,
    // 1.
    const Engine::Quaternion r(q.w(), q.x(), q.y(), q.z());
    const float length = glm::length(r);
    // Dividing an all-zero quaternion by its length would give NaN, so it is read as no rotation.
    if (length == 0.0f) return Engine::kIdentityRotation;
    return r / length;
}

}  // namespace Net
