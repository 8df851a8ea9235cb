/*
 * Tests the values that clients exchange, without any client or world. A value is turned into its
 * wire message, in one test on into bytes, and back, and must come out equal. Other tests read
 * values as C++ types, feed in wire messages that must be refused, and check that property tables
 * keep order and keys through edits and a trip over the wire.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/net/PropertyTable.h"
#include "platform/net/ValueTraits.h"
#include "platform/net/WireValues.h"

namespace {

using Net::Value;
using Net::ValueType;

// Backed by an int32, so it is stored and read as a plain int value.
enum class Phase : std::int32_t { Waiting = 1, Running = 4 };

// Goes through encoded bytes and not just the message object, so the encoding is tested as well. A
// value that cannot be read back makes value() throw, which fails the test.
Value RoundTrip(const Value& v) {
    Net::Wire::Value wire;
    Net::ToWire(v, wire);
    const auto bytes = Net::Wire::Encode(wire);
    Net::Wire::Value back;
    EXPECT_TRUE(Net::Wire::Decode(bytes, back));
    return Net::FromWire(back).value();
}

TEST(Values, EveryKindCrossesTheWireUnchanged) {
    // Besides one value of each kind, the list holds the edges: no value at all, a zero byte
    // inside a byte string, an empty text and an empty inner array.
    const std::vector<Value> values{
        Value(),
        Value(-7),
        Value(true),
        Value(2.5f),
        Value("Ann"),
        Value(Net::Bytes{0x0A, 0x00, 0xFF}),
        Value(std::vector<std::int32_t>{1, -1}),
        Value(std::vector<float>{0.5f}),
        Value(std::vector<bool>{true, false}),
        Value(std::vector<std::string>{"a", ""}),
        Net::MakeValue(std::vector<std::vector<std::int32_t>>{{1, 2}, {}, {-1}}),
    };
    for (const Value& v : values) EXPECT_EQ(RoundTrip(v), v) << v.Describe();
}

// A state is read into the values kept from the one before: what lay there never shows through,
// whether the kinds, the bytes' lengths or the count change.
TEST(Values, AListReadIntoKeptValuesHoldsTheNewValuesOnly) {
    using List = std::vector<Value>;
    // The cases shorten the bytes, swap the two kinds, drop a value, add values, and start from an
    // empty list.
    const List longPose{Value(Net::Bytes{1, 2, 3, 4, 5, 6, 7, 8}), Value(3)};
    const std::vector<std::pair<List, List>> cases{
        {longPose, {Value(Net::Bytes{9}), Value(4)}},
        {longPose, {Value(5), Value(Net::Bytes{})}},
        {longPose, {Value(Net::Bytes{7, 7})}},
        {{Value("Ann")}, {Value(Net::Bytes{1, 2}), Value(Net::Bytes{3}), Value(2.5f)}},
        {{}, longPose},
    };
    for (const auto& [before, after] : cases) {
        Net::Wire::Value list;
        for (const Value& v : before) Net::ToWire(v, *list.mutable_value_array()->add_values());
        List kept;
        ASSERT_TRUE(Net::FromWire(list.value_array().values(), kept));
        ASSERT_EQ(kept, before);
        // The same message is filled again, so without clearing it the new values would follow the
        // old. `kept` is deliberately not cleared, since reading over its contents is what is
        // tested.
        list.Clear();
        for (const Value& v : after) Net::ToWire(v, *list.mutable_value_array()->add_values());
        ASSERT_TRUE(Net::FromWire(list.value_array().values(), kept));
        EXPECT_EQ(kept, after);
    }
}

TEST(Values, TraitsReadOnlyTheirOwnKind) {
    EXPECT_EQ(Net::ValueAs<std::int32_t>(Value(3)), 3);
    // Nothing is converted: 3.0f is not read as an int, 3 not as a float and 1 not as a bool, even
    // where no information would be lost.
    EXPECT_FALSE(Net::ValueAs<std::int32_t>(Value(3.0f)));
    EXPECT_FALSE(Net::ValueAs<float>(Value(3)));
    EXPECT_FALSE(Net::ValueAs<bool>(Value(1)));
    EXPECT_EQ(Net::ValueAs<Phase>(Value(4)), Phase::Running);
    EXPECT_EQ(Net::MakeValue(Phase::Waiting), Value(1));
    EXPECT_EQ(Net::MakeValue("text"), Value(std::string("text")));
    using Teams = std::vector<std::vector<std::int32_t>>;
    EXPECT_EQ(Net::ValueAs<Teams>(Net::MakeValue(Teams{{4}, {5, 6}})), (Teams{{4}, {5, 6}}));
    EXPECT_FALSE(Net::ValueAs<Teams>(Value(std::vector<std::int32_t>{4})));
    // One element of the wrong kind refuses the whole array; the good part is not returned.
    EXPECT_FALSE(Net::ValueAs<Teams>(Value(Value::Array{Value(std::vector<std::int32_t>{1}), Value(2)})));
    EXPECT_EQ(Net::ValueTraits<Teams>::Name(), "int[][]");
    const Engine::Vector3 p(1, 2, 3);
    EXPECT_EQ(Net::ValueAs<Engine::Vector3>(Net::MakeValue(p)), p);
    EXPECT_FALSE(Net::ValueAs<Engine::Vector3>(Value(std::vector<float>{1, 2})));
    const Engine::Quaternion q = Engine::EulerDegrees({10, 20, 30});
    EXPECT_EQ(Net::ValueAs<Engine::Quaternion>(Net::MakeValue(q)), q);
}

TEST(Values, ReadingRefusesWhatTheClientCannotTake) {
    Net::Wire::Value table;
    // Asking for the mutable member already makes the message hold a table, even an empty one, and
    // that kind alone is refused.
    table.mutable_table_value();
    EXPECT_FALSE(Net::FromWire(table));

    Net::Wire::Value deep;
    Net::Wire::Value* at = &deep;
    // Wraps an ordinary int in twelve arrays. The int would be readable by itself, so it is the
    // depth that is refused.
    for (int i = 0; i < 12; ++i) at = at->mutable_value_array()->add_values();
    at->set_int_value(1);
    EXPECT_FALSE(Net::FromWire(deep));

    Net::Wire::Quaternion q;
    q.set_w(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(Net::FromWire(q));
    // A quaternion with nothing set reads as no rotation and is not refused.
    EXPECT_EQ(Net::FromWire(Net::Wire::Quaternion{}), Engine::kIdentityRotation);
    Net::Wire::Vector3 v;
    v.set_x(std::numeric_limits<float>::infinity());
    EXPECT_FALSE(Net::FromWire(v));
}

TEST(PropertyTables, KeepTheirOrderAndTakeTheLastValueOfAKey) {
    Net::PropertyTable t{{"b1", 2}, {"a", 0}};
    // Setting a key that exists replaces its value in place, so b1 stays first; a new key goes to
    // the end.
    t.Set("b1", 3);
    t.Set("c", "x");
    std::vector<std::string> keys;
    for (const auto& e : t) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"b1", "a", "c"}));
    EXPECT_EQ(t.Get<std::int32_t>("b1"), 3);
    // "c" holds a text, so asking for an int gives nothing, just as a missing key does.
    EXPECT_FALSE(t.Get<std::int32_t>("c"));
    EXPECT_FALSE(t.Get<std::int32_t>("zz"));
    EXPECT_TRUE(t.Remove("a"));
    EXPECT_FALSE(t.Contains("a"));

    // From the wire: a repeated key keeps its last value, an unreadable entry is left out.
    Net::Wire::PropertyTable wire;
    // The message now holds b1 = 3 and c, followed by b1 = 9 and an entry with a table. Reading it
    // gives two entries, b1 as 9 and c. Only the table counts as skipped, not the repeated key.
    Net::ToWire(t, wire);
    Net::Wire::Property& again = *wire.add_entries();
    again.set_key("b1");
    again.mutable_value()->set_int_value(9);
    Net::Wire::Property& bad = *wire.add_entries();
    bad.set_key("nested");
    bad.mutable_value()->mutable_table_value();
    int skipped = 0;
    const Net::PropertyTable back = Net::FromWire(wire, skipped);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(back.Get<std::int32_t>("b1"), 9);
    EXPECT_EQ(back.size(), 2u);
}

}  // namespace
