// A value that travels between clients: a remote-call argument, a property value, an item of
// creation data or of a state update. It always knows its own kind; readers ask for a kind and get
// nothing when the value holds another, so nothing is ever cast blindly.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/transport/ClientTransport.h"

namespace Net {

// Numbered like the kinds of the wire's Value, so the two convert one-to-one.
enum class ValueType : std::uint8_t {
    None = 0,
    Int = 1,
    Bool = 2,
    Float = 3,
    String = 4,
    Bytes = 5,
    IntArray = 6,
    FloatArray = 7,
    BoolArray = 8,
    StringArray = 9,
    Array = 10,  // values of any kinds, e.g. arrays of integer arrays
};

const char* ToString(ValueType type);

class Value {
public:
    using Array = std::vector<Value>;

    Value() = default;
    Value(std::int32_t v) : data_(v) {}
    Value(bool v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(Bytes v) : data_(std::move(v)) {}
    Value(std::vector<std::int32_t> v) : data_(std::move(v)) {}
    Value(std::vector<float> v) : data_(std::move(v)) {}
    Value(std::vector<bool> v) : data_(std::move(v)) {}
    Value(std::vector<std::string> v) : data_(std::move(v)) {}
    Value(Array v) : data_(std::move(v)) {}

    ValueType type() const { return static_cast<ValueType>(data_.index()); }
    bool IsNone() const { return type() == ValueType::None; }

    // The stored value when it is of kind T (one of the constructor types), else null.
    template <class T>
    const T* TryGet() const {
        return std::get_if<T>(&data_);
    }

    // The stored T to fill again; a value of another kind becomes an empty T first. A value filled
    // with the same kind frame after frame keeps its storage.
    template <class T>
    T& Refill() {
        if (T* stored = std::get_if<T>(&data_)) return *stored;
        return data_.template emplace<T>();
    }

    // A short text for log lines, e.g. "int 3" or "int[] [1, 2]".
    std::string Describe() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, std::int32_t, bool, float, std::string, Bytes, std::vector<std::int32_t>,
                 std::vector<float>, std::vector<bool>, std::vector<std::string>, Array>
        data_;
};

}  // namespace Net
