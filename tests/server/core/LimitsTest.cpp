/*
 * Runs the service with very small limits so that a few messages reach each one. Peer 1 usually
 * sends and peer 2 shows what the room heard. A message or packet too big in itself is refused as
 * too large, one that would overfill the room as over its limit, and messages beyond the rate are
 * not relayed. The later fixtures each tighten a single setting, the refusal budget or the bytes a
 * room may keep.
 */
#include "tests/server/core/CoreTestBed.h"

namespace Server::Testing {
namespace {

// The limits act together, so a test value should break just the one it is about. The refusal
// budget of 100 a second is high enough that every refusal expected here is really sent.
class LimitsTest : public CoreTestBed {
protected:
    LimitsTest()
        : CoreTestBed(ServiceSettings{.maxPacketBytes = 2048,
                                      .maxMessagesPerPacket = 8,
                                      .maxStringBytes = 32,
                                      .maxByteArrayBytes = 64,
                                      .maxArrayLength = 4,
                                      .maxTableEntries = 3,
                                      .maxValueDepth = 2,
                                      .maxValuesPerMessage = 5,
                                      .maxRoomProperties = 4,
                                      .maxObjectsPerRoom = 2,
                                      .messagesPerSecond = 50,
                                      .messageBurst = 60,
                                      .refusalsPerSecond = 100}) {}

    // The game's options without the master keys, which would fill the small tables.
    void SetUp() override {
        RoomOptions options = GameRoomOptions();
        options.clear_master_keys();
        Room(2, options);
    }
};

// An array of 0 to count - 1; Ints(4) is at the array limit and Ints(5) is one over.
Value Ints(int count) {
    Value v;
    for (int i = 0; i < count; ++i) {
        v.mutable_int_array()->add_values(i);
    }
    return v;
}

// Wraps an integer in `depth` arrays. The integer counts as a level too: Nested(1) is two levels
// and passes the limit of 2, while Nested(2) is three and is refused.
Value Nested(int depth) {
    Value v = Int(1);
    for (int i = 0; i < depth; ++i) {
        Value outer;
        *outer.mutable_value_array()->add_values() = v;
        v = outer;
    }
    return v;
}

TEST_F(LimitsTest, OversizedValuesAreRefusedAndNotRelayed) {
    Value bytes;
    bytes.set_bytes_value(std::string(65, 'x'));
    Value strings;
    strings.mutable_string_array()->add_values(std::string(33, 's'));
    // Most cases are one step over: 33 bytes of text against 32, 65 bytes against 64, 5 elements
    // against 4, 6 arguments against 5, 4 table entries against 3. The big table would also
    // overfill the room, which already holds "a", so its code shows that size is checked before
    // the room's count.
    const std::pair<const char*, ClientMessage> cases[] = {
        {"long string", MakeCall(5, "m", CALL_TARGET_ALL, {Text(std::string(33, 'x'))})},
        {"long byte array", MakeCall(5, "m", CALL_TARGET_ALL, {bytes})},
        {"long array", MakeCall(5, "m", CALL_TARGET_ALL, {Ints(5)})},
        {"long string in an array", MakeCall(5, "m", CALL_TARGET_ALL, {strings})},
        {"deep nesting", MakeCall(5, "m", CALL_TARGET_ALL, {Nested(2)})},
        {"many arguments",
         MakeCall(5, "m", CALL_TARGET_ALL, {Int(1), Int(2), Int(3), Int(4), Int(5), Int(6)})},
        {"long method name", MakeCall(5, std::string(200, 'm'))},
        {"big table",
         MakeSetRoomProperties(Table({{"p", Int(1)}, {"q", Int(1)}, {"r", Int(1)}, {"s", Int(1)}}))},
        {"long key", MakeSetRoomProperties(Table({{std::string(200, 'k'), Int(1)}}))},
    };
    for (const auto& [what, message] : cases) {
        SCOPED_TRACE(what);
        Send(1, {message});
        Tick();
        EXPECT_EQ(In(1).LastRefusal(), ERROR_TOO_LARGE);
        EXPECT_TRUE(In(2).messages.empty());
        ClearInboxes();
    }
    Send(1, {MakeCall(5, "m", CALL_TARGET_ALL, {Nested(1), Ints(4), Text(std::string(32, 'x'))})});
    Tick();
    EXPECT_EQ(In(2).Count(ServerMessage::kRemoteCall), 1u) << "values at the limits pass";
}

TEST_F(LimitsTest, PacketsTooLargeOrWithTooManyMessagesAreDroppedWhole) {
    // Nine messages against a limit of 8, then 2049 bytes against 2048.
    Send(1, std::vector<ClientMessage>(9, MakeCall(5, "m")));
    SendRaw(1, Bytes(2049, 0));
    Tick();
    const auto refused = In(1).Of(ServerMessage::kRefused);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].refused().code(), ERROR_TOO_LARGE);
    // Kind 0, because the packet was refused as a whole and no single message in it is to blame.
    EXPECT_EQ(refused[0].refused().message_kind(), 0u);
    EXPECT_EQ(refused[1].refused().code(), ERROR_TOO_LARGE);
    EXPECT_TRUE(In(2).messages.empty());
}

TEST_F(LimitsTest, RoomsHoldLimitedPropertiesAndObjects) {
    // The room starts with "a", so these three keys fill its four places and "s" below is the
    // fifth. They go in separate messages because one table may hold only three entries.
    Send(1, {MakeSetRoomProperties(Table({{"p", Int(1)}, {"q", Int(1)}, {"r", Int(1)}}))});
    Send(1, {MakeSetRoomProperties(Table({{"s", Int(1)}}))});
    Send(1, {MakeCreateObject(1001), MakeCreateObject(1002), MakeCreateObject(1003)});
    Tick();
    const auto refused = In(1).Of(ServerMessage::kRefused);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].refused().code(), ERROR_LIMIT_REACHED);
    EXPECT_EQ(refused[1].refused().code(), ERROR_LIMIT_REACHED);
    EXPECT_EQ(In(2).Count(ServerMessage::kObjectCreated), 2u);
    // Overwriting and removing keys stays within the limit.
    Send(1, {MakeSetRoomProperties(Table({{"p", Int(2)}, {"a", Value{}}}))});
    // An empty value removes its key, so dropping "a" leaves p, q and r, and "s" now fits as the
    // fourth.
    Send(1, {MakeSetRoomProperties(Table({{"s", Int(1)}}))});
    Tick();
    // The inbox was not cleared in between: one change from the first round and two from this one.
    EXPECT_EQ(In(2).Count(ServerMessage::kRoomPropertiesChanged), 3u);
}

TEST_F(LimitsTest, AFloodingClientIsCutToItsRateAndOthersAreStillServed) {
    int relayed = 0;
    for (int second = 0; second < 3; ++second) {
        for (int tick = 0; tick < 20; ++tick) {
            Send(1, std::vector<ClientMessage>(8, MakeCall(5, "flood")));
            // At 20 calls a second this client stays well below its own limit, which the other
            // client's flood must not use up.
            Send(2, {MakeCall(5, "calm")});
            Tick();
        }
        for (const ServerMessage& message : In(2).Of(ServerMessage::kRemoteCall)) {
            relayed += In(2).MethodOf(message.remote_call()) == "flood";
        }
        // Clearing drops the messages but not the names the inbox has learnt. "flood" is announced
        // only once, so without them the later seconds would count nothing.
        ClearInboxes();
    }
    // 60 at once, then 50 a second: 210 of 480 in three seconds (less what the set-up spent).
    EXPECT_GE(relayed, 200);
    EXPECT_LE(relayed, 210);
    Send(2, {MakeCall(5, "calm")});
    Tick();
    EXPECT_EQ(In(1).Count(ServerMessage::kRemoteCall), 1u);
}

class RefusalBudgetTest : public CoreTestBed {
protected:
    RefusalBudgetTest() : CoreTestBed(ServiceSettings{.refusalsPerSecond = 3}) {}
};

// Peer 2 is not the master, so all ten requests are refused. Three replies are sent within the
// budget, while the statistics count all ten.
TEST_F(RefusalBudgetTest, RefusalsBeyondTheBudgetAreOnlyCounted) {
    Room(2);
    for (int i = 0; i < 10; ++i) {
        Send(2, {MakeChangeMaster(2)});
    }
    Tick();
    EXPECT_EQ(In(2).Count(ServerMessage::kRefused), 3u);
    EXPECT_EQ(service_.Stats().messagesRefused, 10u);
}

}  // namespace
}  // namespace Server::Testing

namespace Server::Testing {
namespace {

class RoomBytesTest : public CoreTestBed {
protected:
    RoomBytesTest() : CoreTestBed(ServiceSettings{.maxRoomBytes = 8192}) {}
};

TEST_F(RoomBytesTest, WhatARoomKeepsStaysWithinItsBudget) {
    Room(2);
    const Value chunk = Text(std::string(3000, 'x'));
    ClientMessage object = MakeCreateObject(1001);
    *object.mutable_create_object()->add_data() = chunk;
    // The object data and the property take about 6000 of the 8192 bytes. Another 3000 would pass
    // the budget, so both of peer 2's writes below must fail.
    Send(1, {object, MakeSetRoomProperties(Table({{"big", chunk}}))});
    Send(2, {MakeSetPlayerProperties(Table({{"big", chunk}})),
             MakeCall(5, "big", CALL_TARGET_ALL_BUFFERED, {chunk})});
    Tick();
    // The last refusal belongs to the buffered call, so the refused player properties are checked
    // by the absence of a change at peer 1.
    EXPECT_EQ(In(2).LastRefusal(), ERROR_LIMIT_REACHED);
    EXPECT_EQ(In(1).Count(ServerMessage::kPlayerPropertiesChanged), 0u);
    // Freeing room lets the same write in.
    Send(1, {MakeDestroyObject(1001)});
    // Destroying the object gave back its 3000 bytes, so this write brings the total to about 6000
    // again.
    Send(2, {MakeSetPlayerProperties(Table({{"big", chunk}}))});
    Tick();
    EXPECT_EQ(In(1).Count(ServerMessage::kPlayerPropertiesChanged), 1u);
}

}  // namespace
}  // namespace Server::Testing
