/*
 * Turns values and their kinds into text and compares values. Describe visits the stored
 * alternative with Describer, which has an overload for every alternative of the variant. The
 * overload for arrays of values calls Describe again on each item.
 */
#include "platform/net/Value.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace Net {

const char* ToString(ValueType type) {
    switch (type) {
        case ValueType::None: return "none";
        case ValueType::Int: return "int";
        case ValueType::Bool: return "bool";
        case ValueType::Float: return "float";
        case ValueType::String: return "string";
        case ValueType::Bytes: return "bytes";
        case ValueType::IntArray: return "int[]";
        case ValueType::FloatArray: return "float[]";
        case ValueType::BoolArray: return "bool[]";
        case ValueType::StringArray: return "string[]";
        case ValueType::Array: return "array";
    }
    return "unknown";
}

namespace {

struct Describer {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(std::int32_t v) const { return fmt::format("int {}", v); }
    std::string operator()(bool v) const { return fmt::format("bool {}", v); }
    std::string operator()(float v) const { return fmt::format("float {}", v); }
    std::string operator()(const std::string& v) const { return fmt::format("string \"{}\"", v); }
    // Gives only the size, which keeps large data out of the text: 40 bytes read "bytes (40)".
    std::string operator()(const Bytes& v) const { return fmt::format("bytes ({})", v.size()); }
    std::string operator()(const std::vector<std::int32_t>& v) const { return fmt::format("int[] {}", v); }
    std::string operator()(const std::vector<float>& v) const { return fmt::format("float[] {}", v); }
    // Copied to ints, so the items print as 1 and 0: {true, false} gives "bool[] [1, 0]".
    std::string operator()(const std::vector<bool>& v) const {
        return fmt::format("bool[] {}", std::vector<int>(v.begin(), v.end()));
    }
    std::string operator()(const std::vector<std::string>& v) const { return fmt::format("string[] {}", v); }
    // Each item names its own kind: an int 1 beside an empty array gives "array [int 1, array
    // []]".
    std::string operator()(const Value::Array& v) const {
        std::vector<std::string> items;
        for (const Value& item : v) items.push_back(item.Describe());
        return fmt::format("array [{}]", fmt::join(items, ", "));
    }
};

}  // namespace

std::string Value::Describe() const { return std::visit(Describer{}, data_); }

// The kinds must match first, so int 1 differs from float 1. A NaN makes a value unequal even to
// itself.
bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

}  // namespace Net
