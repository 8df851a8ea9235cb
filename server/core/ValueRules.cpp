/*
 * Measures incoming data against the limits in the settings and reports the first breach as a
 * Refusal, which tests true when something is refused. Lists, single values and tables meet in two
 * private checks that call each other: a value holding a table goes to the table check, and the
 * table's entries come back as values. A depth passed along counts the nesting and ends the
 * recursion. Counts are tested before elements are walked, so an oversized list or table costs one
 * comparison. The settings are held by reference and must outlive the rules.
 */
#include "server/core/ValueRules.h"

#include "server/core/LogText.h"

#include <fmt/format.h>

#include <set>
#include <string_view>

namespace Server {

using Net::Wire::ERROR_MALFORMED;
using Net::Wire::ERROR_TOO_LARGE;
using Net::Wire::Value;

namespace {

// At 16 keys the pairwise search makes at most 0 + 1 + ... + 15 = 120 comparisons.
constexpr int kSearchedKeys = 16;

// Looks at the entries before `index`, so the first of two equal keys passes and the second is the
// one reported.
bool GivenBefore(const Net::Wire::PropertyTable& table, int index) {
    for (int i = 0; i < index; ++i) {
        if (table.entries(i).key() == table.entries(index).key()) {
            return true;
        }
    }
    return false;
}

}  // namespace

Refusal ValueRules::CheckValues(const google::protobuf::RepeatedPtrField<Value>& values) const {
    if (Refusal refusal = CheckLength(static_cast<std::size_t>(values.size()), settings_.maxValuesPerMessage,
                                      "value list")) {
        return refusal;
    }
    for (const Value& value : values) {
        if (Refusal refusal = CheckValue(value, 1)) {
            return refusal;
        }
    }
    return Refusal::None();
}

Refusal ValueRules::CheckName(const std::string& name, const char* what, bool mayBeEmpty) const {
    if (name.empty() && !mayBeEmpty) {
        return Refusal::Because(ERROR_MALFORMED, fmt::format("empty {}", what));
    }
    // Sizes count bytes, not characters: 64 two-byte letters already fill a limit of 128.
    return CheckLength(name.size(), settings_.maxNameBytes, what);
}

Refusal ValueRules::CheckValue(const Value& value, int depth) const {
    // The outermost value is level 1. With a limit of 4, an integer inside three nested arrays
    // sits at depth 4 and passes; inside four it is at depth 5 and is refused.
    if (depth > settings_.maxValueDepth) {
        return Refusal::Because(ERROR_TOO_LARGE, "values nested too deep");
    }
    switch (value.kind_case()) {
        case Value::kStringValue:
            return CheckLength(value.string_value().size(), settings_.maxStringBytes, "string");
        case Value::kBytesValue:
            return CheckLength(value.bytes_value().size(), settings_.maxByteArrayBytes, "byte array");
        // Typed arrays of numbers hold plain elements, so their length is all there is to check
        // and they add no level.
        case Value::kIntArray:
            return CheckLength(static_cast<std::size_t>(value.int_array().values_size()),
                               settings_.maxArrayLength, "array");
        case Value::kFloatArray:
            return CheckLength(static_cast<std::size_t>(value.float_array().values_size()),
                               settings_.maxArrayLength, "array");
        case Value::kBoolArray:
            return CheckLength(static_cast<std::size_t>(value.bool_array().values_size()),
                               settings_.maxArrayLength, "array");
        case Value::kStringArray: {
            const auto& strings = value.string_array().values();
            if (Refusal refusal = CheckLength(static_cast<std::size_t>(strings.size()),
                                              settings_.maxArrayLength, "array")) {
                return refusal;
            }
            for (const std::string& text : strings) {
                if (Refusal refusal = CheckLength(text.size(), settings_.maxStringBytes, "string")) {
                    return refusal;
                }
            }
            return Refusal::None();
        }
        case Value::kValueArray: {
            const auto& values = value.value_array().values();
            if (Refusal refusal =
                    CheckLength(static_cast<std::size_t>(values.size()), settings_.maxArrayLength, "array")) {
                return refusal;
            }
            for (const Value& element : values) {
                if (Refusal refusal = CheckValue(element, depth + 1)) {
                    return refusal;
                }
            }
            return Refusal::None();
        }
        // A table takes a level of its own before its entries are read, so at depth 4 of 4 an
        // empty array passes but an empty table is refused.
        case Value::kTableValue: return CheckTable(value.table_value(), depth + 1);
        // These kinds have no length to measure, and a value with no kind set passes with them.
        case Value::kIntValue:
        case Value::kBoolValue:
        case Value::kFloatValue:
        case Value::KIND_NOT_SET: return Refusal::None();
    }
    return Refusal::Because(ERROR_MALFORMED, "unknown value kind");
}

Refusal ValueRules::CheckTable(const Net::Wire::PropertyTable& table, int depth) const {
    if (depth > settings_.maxValueDepth) {
        return Refusal::Because(ERROR_TOO_LARGE, "values nested too deep");
    }
    if (Refusal refusal =
            CheckLength(static_cast<std::size_t>(table.entries_size()), settings_.maxTableEntries, "table")) {
        return refusal;
    }
    // A short table (a steady one) is searched for its earlier keys, which takes no heap; a long one
    // keeps them in a set.
    const bool searched = table.entries_size() <= kSearchedKeys;
    // The views point into the keys of `table`, which stays unchanged during the loop, so no key
    // is copied.
    std::set<std::string_view> keys;
    for (int i = 0; i < table.entries_size(); ++i) {
        const Net::Wire::Property& entry = table.entries(i);
        if (Refusal refusal = CheckName(entry.key(), "key", false)) {
            return refusal;
        }
        const bool repeated = searched ? GivenBefore(table, i) : !keys.insert(entry.key()).second;
        if (repeated) {
            return Refusal::Because(ERROR_MALFORMED,
                                    fmt::format("key {} given twice", LogText::Quoted(entry.key())));
        }
        if (Refusal refusal = CheckValue(entry.value(), depth)) {
            return refusal;
        }
    }
    return Refusal::None();
}

// The limit itself is allowed: 128 bytes pass under a limit of 128, 129 do not.
Refusal ValueRules::CheckLength(std::size_t length, int limit, const char* what) const {
    if (length > static_cast<std::size_t>(limit)) {
        return Refusal::Because(ERROR_TOO_LARGE,
                                fmt::format("{} of {} exceeds the limit of {}", what, length, limit));
    }
    return Refusal::None();
}

}  // namespace Server
