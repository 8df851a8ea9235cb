// How a C++ type maps onto a Value: remote-call parameters, stream items and typed property reads
// all go through these traits. A type without traits does not compile as an argument, so a sender
// cannot put an unsupported type on the wire and a receiver declares exactly what it accepts.
//
//   int32_t, bool, float, std::string, Bytes               the scalar kinds
//   std::vector<int32_t | float | bool | std::string>      the typed arrays
//   std::vector<T> of any other supported T                an array of values (e.g. int32_t[][])
//   enumerations with a 32-bit underlying type             travel as their integer value
//   Engine::Vector3, Engine::Quaternion                    float arrays of 3 (x y z) and 4 (x y z w)
//   Value                                                  any kind, unchecked
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/net/Value.h"

namespace Net {

template <class T, class = void>
struct ValueTraits;

// The kinds a Value stores directly.
template <class T, ValueType kType>
struct StoredValueTraits {
    static std::string Name() { return ToString(kType); }
    static bool Matches(const Value& v) { return v.TryGet<T>() != nullptr; }
    static const T& Get(const Value& v) { return *v.TryGet<T>(); }
    static Value Make(const T& v) { return Value(v); }
};

template <>
struct ValueTraits<std::int32_t> : StoredValueTraits<std::int32_t, ValueType::Int> {};
template <>
struct ValueTraits<bool> : StoredValueTraits<bool, ValueType::Bool> {};
template <>
struct ValueTraits<float> : StoredValueTraits<float, ValueType::Float> {};
template <>
struct ValueTraits<std::string> : StoredValueTraits<std::string, ValueType::String> {};
template <>
struct ValueTraits<Bytes> : StoredValueTraits<Bytes, ValueType::Bytes> {};
template <>
struct ValueTraits<std::vector<std::int32_t>>
    : StoredValueTraits<std::vector<std::int32_t>, ValueType::IntArray> {};
template <>
struct ValueTraits<std::vector<float>> : StoredValueTraits<std::vector<float>, ValueType::FloatArray> {};
template <>
struct ValueTraits<std::vector<bool>> : StoredValueTraits<std::vector<bool>, ValueType::BoolArray> {};
template <>
struct ValueTraits<std::vector<std::string>>
    : StoredValueTraits<std::vector<std::string>, ValueType::StringArray> {};

// A text literal can be sent; it arrives as a string.
template <>
struct ValueTraits<const char*> {
    static Value Make(const char* v) { return Value(v); }
};

template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(sizeof(std::underlying_type_t<E>) == sizeof(std::int32_t),
                  "enumerations travel as 32-bit integers");
    static std::string Name() { return "int"; }
    static bool Matches(const Value& v) { return v.TryGet<std::int32_t>() != nullptr; }
    static E Get(const Value& v) { return static_cast<E>(*v.TryGet<std::int32_t>()); }
    static Value Make(E v) { return Value(static_cast<std::int32_t>(v)); }
};

template <class T>
struct ValueTraits<std::vector<T>> {
    static std::string Name() { return ValueTraits<T>::Name() + "[]"; }
    static bool Matches(const Value& v) {
        const auto* items = v.TryGet<Value::Array>();
        if (!items) return false;
        for (const Value& item : *items)
            if (!ValueTraits<T>::Matches(item)) return false;
        return true;
    }
    static std::vector<T> Get(const Value& v) {
        std::vector<T> out;
        for (const Value& item : *v.TryGet<Value::Array>()) out.push_back(ValueTraits<T>::Get(item));
        return out;
    }
    static Value Make(const std::vector<T>& v) {
        Value::Array items;
        items.reserve(v.size());
        for (const T& item : v) items.push_back(ValueTraits<T>::Make(item));
        return Value(std::move(items));
    }
};

template <>
struct ValueTraits<Engine::Vector3> {
    static std::string Name() { return "vector3"; }
    static bool Matches(const Value& v) {
        const auto* f = v.TryGet<std::vector<float>>();
        return f && f->size() == 3;
    }
    static Engine::Vector3 Get(const Value& v) {
        const auto& f = *v.TryGet<std::vector<float>>();
        return {f[0], f[1], f[2]};
    }
    static Value Make(const Engine::Vector3& v) { return Value(std::vector<float>{v.x, v.y, v.z}); }
};

template <>
struct ValueTraits<Engine::Quaternion> {
    static std::string Name() { return "quaternion"; }
    static bool Matches(const Value& v) {
        const auto* f = v.TryGet<std::vector<float>>();
        return f && f->size() == 4;
    }
    static Engine::Quaternion Get(const Value& v) {
        const auto& f = *v.TryGet<std::vector<float>>();
        return Engine::Quaternion(f[3], f[0], f[1], f[2]);
    }
    static Value Make(const Engine::Quaternion& q) { return Value(std::vector<float>{q.x, q.y, q.z, q.w}); }
};

template <>
struct ValueTraits<Value> {
    static std::string Name() { return "any"; }
    static bool Matches(const Value&) { return true; }
    static Value Get(const Value& v) { return v; }
    static Value Make(const Value& v) { return v; }
};

// The value as T, or nothing when it holds another kind.
template <class T>
std::optional<T> ValueAs(const Value& v) {
    if (!ValueTraits<T>::Matches(v)) return std::nullopt;
    return ValueTraits<T>::Get(v);
}

// The value of a C++ argument; a text literal becomes a string.
template <class T>
Value MakeValue(const T& v) {
    return ValueTraits<std::decay_t<const T>>::Make(v);
}

}  // namespace Net
