/*
 * Checks who may write the properties of a room or a player, the nickname and the open flag, and
 * who is told about it. Accepted writes appear as change messages in the inboxes of those present,
 * and several tests also look for them in the snapshot that a later joiner gets. Refused writes
 * are recognised by their code, and where it matters by the absence of any change. Player 1 is the
 * master throughout, and the keys b1, b2 and so on are the ones reserved for it.
 */
#include "tests/server/core/CoreTestBed.h"

namespace Server::Testing {
namespace {

using PropertiesTest = CoreTestBed;

TEST_F(PropertiesTest, ARoomWriteReachesEveryoneWithTheChangedKeys) {
    Room(3);
    Send(2, {MakeSetRoomProperties(Table({{"note", Text("hi")}, {"n", Int(7)}}))});
    Tick();
    // The writer, player 2, is in the list as well: unlike the creator of an object, it is told of
    // its own change.
    for (const PeerId peer : {1u, 2u, 3u}) {
        const auto changed = In(peer).Of(ServerMessage::kRoomPropertiesChanged);
        ASSERT_EQ(changed.size(), 1u) << "peer " << peer;
        EXPECT_EQ(changed[0].sender(), 2);
        const PropertyTable& table = changed[0].room_properties_changed().changed();
        ASSERT_EQ(table.entries_size(), 2);
        // The change keeps the order in which the keys were written, "note" before "n", and leaves
        // out keys that were not touched.
        EXPECT_EQ(table.entries(0).key(), "note");
        EXPECT_EQ(table.entries(1).value().int_value(), 7);
    }
    Enter(4, true);
    EXPECT_EQ(Joined(4).properties().entries_size(), 3);  // "a", "n", "note"
}

TEST_F(PropertiesTest, AValueWithoutKindRemovesTheKey) {
    Room(1);
    Send(1, {MakeSetRoomProperties(Table({{"n", Int(1)}})), MakeSetRoomProperties(Table({{"n", Value{}}}))});
    Tick();
    Enter(2, true);
    // What remains is the entry the room started with; if "n" were still stored there would be
    // two.
    EXPECT_EQ(Joined(2).properties().entries_size(), 1);
}

struct WriteCase {
    const char* name;
    PeerId writer;
    PropertyTable table;
    ErrorCode code;
};

// Each table holds at least one entry that must be refused, and the rest of the table has to fall
// with it. The state at the end is compared with the single write made before the cases.
TEST_F(PropertiesTest, MasterKeysAndTheirTypesAreEnforcedWholeTable) {
    Room(2);
    Send(1, {MakeSetRoomProperties(Table({{"b1", Int(1)}}))});
    Tick();
    ClearInboxes();
    // In the third case "free" alone would be allowed to player 2, but b2 is not. In the fifth the
    // two removals are fine for the master, but b5 takes an int and not a bool.
    const WriteCase cases[] = {
        {"another player writes the phase", 2, Table({{"b1", Int(0)}}), ERROR_NOT_MASTER},
        {"another player removes the phase", 2, Table({{"b1", Value{}}}), ERROR_NOT_MASTER},
        {"one bad key spoils the table", 2, Table({{"free", Int(1)}, {"b2", Int(5)}}), ERROR_NOT_MASTER},
        {"the master writes a string", 1, Table({{"b12", Text("x")}}), ERROR_WRONG_VALUE_TYPE},
        {"a bool among removals", 1, Table({{"b3", Value{}}, {"b4", Value{}}, {"b5", Flag(true)}}),
         ERROR_WRONG_VALUE_TYPE},
        {"a key twice", 1, Table({{"n", Int(1)}, {"n", Int(2)}}), ERROR_MALFORMED},
        {"an empty key", 1, Table({{"", Int(1)}}), ERROR_MALFORMED},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Send(c.writer, {MakeSetRoomProperties(c.table)});
        Tick();
        EXPECT_EQ(In(c.writer).LastRefusal(), c.code);
        // Both inboxes are counted, so that a refused write is shown to neither the writer nor the
        // other player.
        EXPECT_EQ(In(1).Count(ServerMessage::kRoomPropertiesChanged) +
                      In(2).Count(ServerMessage::kRoomPropertiesChanged),
                  0u);
        ClearInboxes();
    }
    Enter(3, true);
    const JoinedRoom joined = Joined(3);
    const PropertyTable& stored = joined.properties();
    // Two entries are the starting one and b1, still 1. Had any part of a refused table been kept,
    // "free" or "n" would be here too.
    ASSERT_EQ(stored.entries_size(), 2);
    EXPECT_EQ(stored.entries(1).key(), "b1");
    EXPECT_EQ(stored.entries(1).value().int_value(), 1);
}

// A refusal's detail is logged: a key from the client appears quoted, its control bytes escaped.
// A short table and a long one are checked for repeated keys in different ways.
TEST_F(PropertiesTest, ARepeatedKeyIsQuotedInTheRefusal) {
    Room(1);
    PropertyTable longTable;
    for (int i = 0; i < 30; ++i) {
        Property* entry = longTable.add_entries();
        // Entries 3 and 29 share a key and the others are distinct, so the repeat shows up at the
        // very last entry and a check that stops early would miss it.
        entry->set_key(i == 29 ? "x\ny" : (i == 3 ? "x\ny" : "k" + std::to_string(i)));
        entry->mutable_value()->set_int_value(i);
    }
    for (const PropertyTable& table : {Table({{"x\ny", Int(1)}, {"x\ny", Int(2)}}), longTable}) {
        SCOPED_TRACE(table.entries_size());
        Send(1, {MakeSetRoomProperties(table)});
        Tick();
        const auto refused = In(1).Of(ServerMessage::kRefused);
        ASSERT_EQ(refused.size(), 1u);
        // The newline, byte 0x0a, has to arrive as the four characters \x0a, so that a key cannot
        // break a log line in two.
        EXPECT_EQ(refused[0].refused().detail(), "key \"x\\x0ay\" given twice");
        ClearInboxes();
    }
}

TEST_F(PropertiesTest, APlayerWritesOnlyItsOwnProperties) {
    Room(2);
    // This write names no actor and applies to the sender. The next names actor 1 from player 2
    // and is refused, and the third names actor 1 from player 1 itself, which is allowed.
    Send(2, {MakeSetPlayerProperties(Table({{"c", Int(120)}}))});
    Send(2, {MakeSetPlayerProperties(Table({{"c", Int(5000)}}), 1)});
    Send(1, {MakeSetPlayerProperties(Table({{"c", Int(80)}}), 1)});
    Tick();
    EXPECT_EQ(In(2).LastRefusal(), ERROR_NOT_OWN_PLAYER);
    const auto changed = In(1).Of(ServerMessage::kPlayerPropertiesChanged);
    // The two accepted writes, one of them player 1's own; the refused 5000 would make a third.
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].player_properties_changed().actor(), 2);
    EXPECT_EQ(changed[0].sender(), 2);
    EXPECT_EQ(changed[1].player_properties_changed().actor(), 1);
    Enter(3, true);
    const JoinedRoom joined = Joined(3);
    // Player 1 has its own 80 and not the 5000 that player 2 tried to give it.
    EXPECT_EQ(joined.players(0).properties().entries(0).value().int_value(), 80);
    EXPECT_EQ(joined.players(1).properties().entries(0).value().int_value(), 120);
}

TEST_F(PropertiesTest, ANicknameChangeIsToldToTheRoom) {
    Room(2);
    ClientMessage rename;
    rename.mutable_set_nickname()->set_nickname("Ann");
    Send(2, {rename});
    Tick();
    const auto changed = In(1).Of(ServerMessage::kNicknameChanged);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].nickname_changed().actor(), 2);
    EXPECT_EQ(changed[0].nickname_changed().nickname(), "Ann");
}

TEST_F(PropertiesTest, OneSendersCallsAndWritesArriveInSendOrder) {
    Room(2);
    Send(1, {MakeSetRoomProperties(Table({{"b1", Int(1)}})), MakeCall(5, "first"),
             MakeSetRoomProperties(Table({{"b2", Int(5)}})), MakeCall(5, "second")});
    // A second batch from the same sender, to show that the order also holds from one batch to the
    // next.
    Send(1, {MakeSetRoomProperties(Table({{"b2", Int(4)}}))});
    Tick();
    // Each call's name is numbered for the room just before it.
    const std::vector kinds{ServerMessage::kRoomPropertiesChanged, ServerMessage::kCallNamed, ServerMessage::kRemoteCall,
                            ServerMessage::kRoomPropertiesChanged, ServerMessage::kCallNamed, ServerMessage::kRemoteCall,
                            ServerMessage::kRoomPropertiesChanged};
    ASSERT_EQ(In(2).Kinds(), kinds);
    // b2 was set to 5 and then to 4 before the tick. Both writes arrive as messages of their own
    // instead of being merged, and the last one carries the 4.
    EXPECT_EQ(In(2).messages[6].room_properties_changed().changed().entries(0).value().int_value(), 4);
}

TEST_F(PropertiesTest, OnlyTheMasterOpensAndClosesTheRoom) {
    Room(2);
    Send(2, {MakeSetRoomFlags(false)});
    Tick();
    EXPECT_EQ(In(2).LastRefusal(), ERROR_NOT_MASTER);
    Send(1, {MakeSetRoomFlags(false)});
    Tick();
    EXPECT_FALSE(In(2).Of(ServerMessage::kRoomFlagsChanged).back().room_flags_changed().open());
    Welcomed(3);
    Send(3, {MakeJoinRandom()});
    Tick();
    // The closed room is the only one there is, so a random join finds nothing.
    EXPECT_EQ(In(3).Of(ServerMessage::kRoomRequestFailed).back().room_request_failed().code(),
              ERROR_NO_MATCH_FOUND);
}

}  // namespace
}  // namespace Server::Testing
