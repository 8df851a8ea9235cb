/*
 * Covers how clients create, find, join and leave rooms. A client must be welcomed first; its
 * request is then answered with JoinedRoom or with RoomRequestFailed and a code, while room
 * messages sent from the lobby get an ordinary refusal. Random joins filter on the properties a
 * room shows to the lobby, and joins by name go through their own checks. Many tests rely on
 * order: Welcomed and Enter tick the service, so whatever was sent before them has been handled by
 * the time they return.
 */
#include "tests/server/core/CoreTestBed.h"

namespace Server::Testing {
namespace {

using MatchmakingTest = CoreTestBed;

TEST_F(MatchmakingTest, TheCreatorIsActorOneAndMasterAndSeesItsOptions) {
    Enter(1, false);
    const JoinedRoom joined = Joined(1);
    EXPECT_EQ(joined.actor(), 1);
    EXPECT_EQ(joined.master_actor(), 1);
    EXPECT_EQ(joined.max_players(), 15);
    EXPECT_TRUE(joined.open());
    EXPECT_TRUE(joined.visible());
    EXPECT_FALSE(joined.room_name().empty());
    ASSERT_EQ(joined.properties().entries_size(), 1);
    EXPECT_EQ(joined.properties().entries(0).key(), "a");
    EXPECT_EQ(joined.players_size(), 1);
    EXPECT_EQ(joined.master_keys_size(), 7);
}

TEST_F(MatchmakingTest, ARandomJoinerGetsTheNextActorAndTheOthersHearOfIt) {
    Enter(1, false);
    In(1).Clear();
    Enter(2, true);
    const JoinedRoom joined = Joined(2);
    EXPECT_EQ(joined.actor(), 2);
    EXPECT_EQ(joined.master_actor(), 1);
    ASSERT_EQ(joined.players_size(), 2);
    // The list is in actor order and includes the joiner itself.
    EXPECT_EQ(joined.players(0).nickname(), "player1");
    EXPECT_EQ(joined.players(1).actor(), 2);
    const auto arrived = In(1).Of(ServerMessage::kPlayerJoined);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].sender(), 2);
    EXPECT_EQ(arrived[0].player_joined().player().nickname(), "player2");
}

// The ENet server reads every millisecond while the count is short of its clients.
TEST_F(MatchmakingTest, PlayersInRoomsCountsWhoIsInOneHoweverTheyLeave) {
    Room(4);
    Welcomed(5);
    EXPECT_EQ(service_.PeerCount(), 5u);
    EXPECT_EQ(service_.PlayersInRooms(), 4u);
    // One player leaves by message and the other by losing its connection; both must lower the
    // count, from 4 to 2.
    Send(2, {MakeLeaveRoom()});
    service_.Disconnect(3, now_);
    Tick();
    EXPECT_EQ(service_.PlayersInRooms(), 2u);
    Send(2, {MakeJoinRandom()});
    Send(5, {MakeJoinRandom()});
    Tick();
    EXPECT_EQ(service_.PlayersInRooms(), 4u);
    for (const PeerId peer : {1u, 2u, 4u, 5u}) service_.Disconnect(peer, now_);
    // Read without a tick, so a disconnect has to lower the count at once.
    EXPECT_EQ(service_.PlayersInRooms(), 0u);
}

TEST_F(MatchmakingTest, ApplicationVersionsNeverMeet) {
    Enter(1, false);
    Welcomed(2, "ZuzidUroz_V0.99");
    Send(2, {MakeJoinRandom()});
    Tick();
    const auto failed = In(2).Of(ServerMessage::kRoomRequestFailed);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].room_request_failed().request(), ROOM_REQUEST_JOIN_RANDOM);
    EXPECT_EQ(failed[0].room_request_failed().code(), ERROR_NO_MATCH_FOUND);
    const std::string name = Joined(1).room_name();
    // Even the exact name does not help: to a client of another version the room does not exist.
    Send(2, {MakeJoinRoom(name)});
    Tick();
    EXPECT_EQ(In(2).Of(ServerMessage::kRoomRequestFailed).back().room_request_failed().code(),
              ERROR_ROOM_NOT_FOUND);
}

// One random join against one room: the options it is created with, the filter the joiner sends
// and whether they should match. An expectedMaxPlayers of 0 accepts a room of any size.
struct FilterCase {
    const char* name;
    RoomOptions options;
    PropertyTable expected;
    int expectedMaxPlayers;
    bool joins;
};

TEST_F(MatchmakingTest, RandomJoinFiltersOnLobbyVisibleProperties) {
    RoomOptions hidden = GameRoomOptions();
    hidden.set_visible(false);
    RoomOptions closed = GameRoomOptions();
    closed.set_open(false);
    RoomOptions unlisted = GameRoomOptions();
    // The room still has property "a", but the lobby no longer sees it, so a filter on it cannot
    // match.
    unlisted.clear_lobby_keys();
    // A room for one player, which its creator already fills.
    RoomOptions full = GameRoomOptions(0, 1);
    const FilterCase cases[] = {
        {"same mode", GameRoomOptions(0), Table({{"a", Int(0)}}), 0, true},
        {"no filter", GameRoomOptions(0), Table({}), 0, true},
        {"other mode", GameRoomOptions(1), Table({{"a", Int(0)}}), 0, false},
        {"other type", GameRoomOptions(0), Table({{"a", Text("0")}}), 0, false},
        {"key not lobby-visible", unlisted, Table({{"a", Int(0)}}), 0, false},
        {"unknown key", GameRoomOptions(0), Table({{"z", Int(0)}}), 0, false},
        {"hidden room", hidden, Table({}), 0, false},
        {"closed room", closed, Table({}), 0, false},
        {"full room", full, Table({}), 0, false},
        {"same size", GameRoomOptions(0, 15), Table({}), 15, true},
        {"other size", GameRoomOptions(0, 15), Table({}), 10, false},
    };
    PeerId peer = 1;
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case takes two fresh peers, 1 and 2, then 3 and 4 and so on, since a peer can be
        // welcomed only once.
        const PeerId creator = peer++;
        const PeerId joiner = peer++;
        Welcomed(creator);
        Send(creator, {MakeCreateRoom(c.options)});
        // Welcoming the joiner also ticks the service, so the room exists before the join is sent.
        Welcomed(joiner);
        Send(joiner, {MakeJoinRandom(c.expected, c.expectedMaxPlayers)});
        Tick();
        EXPECT_EQ(In(joiner).Count(ServerMessage::kJoinedRoom), c.joins ? 1u : 0u);
        // Leave again so the next case starts with no room.
        Send(creator, {MakeLeaveRoom()});
        // In the cases that do not match, this is sent from the lobby; the answer to it is not
        // looked at.
        Send(joiner, {MakeLeaveRoom()});
        Tick();
        // A room left over could match the next case's filter and give a false result, so the test
        // stops here.
        ASSERT_EQ(service_.RoomCount(), 0u);
    }
}

TEST_F(MatchmakingTest, RandomJoinFillsTheOldestRoomFirst) {
    Enter(1, false);
    // A second room with the same options, so only age can decide between the two.
    Enter(2, false);
    const std::string oldest = Joined(1).room_name();
    Enter(3, true);
    EXPECT_EQ(Joined(3).room_name(), oldest);
}

TEST_F(MatchmakingTest, JoinByNameAndItsFailures) {
    Welcomed(1);
    Send(1, {MakeCreateRoom(GameRoomOptions(0, 2), "crypt")});
    Welcomed(2);
    Send(2, {MakeCreateRoom(GameRoomOptions(), "crypt")});
    Tick();
    EXPECT_EQ(In(2).Of(ServerMessage::kRoomRequestFailed).back().room_request_failed().code(),
              ERROR_ROOM_NAME_TAKEN);
    Send(2, {MakeJoinRoom("crypt")});
    // Its ticks let peer 2 in first, which fills the room of two before peer 3 asks.
    Welcomed(3);
    Send(3, {MakeJoinRoom("crypt")});
    Send(3, {MakeJoinRoom("")});
    Tick();
    EXPECT_EQ(Joined(2).room_name(), "crypt");
    const auto failed = In(3).Of(ServerMessage::kRoomRequestFailed);
    // An empty name gets its own answer, malformed, instead of being looked up.
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].room_request_failed().code(), ERROR_ROOM_FULL);
    EXPECT_EQ(failed[1].room_request_failed().code(), ERROR_MALFORMED);
}

// The detail of a failure quotes the name, cut short; the reply must still be readable UTF-8.
TEST_F(MatchmakingTest, AFailureQuotingALongNonAsciiNameStaysReadable) {
    std::string name;
    // Forty characters of three bytes each make 120 bytes, long enough for the quoted name to be
    // cut.
    for (int i = 0; i < 40; ++i) {
        name += "\xE5\xA2\x93";  // 墓, three bytes
    }
    Welcomed(1);
    Send(1, {MakeJoinRoom(name)});
    Tick();
    const auto failed = In(1).Of(ServerMessage::kRoomRequestFailed);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].room_request_failed().code(), ERROR_ROOM_NOT_FOUND);
    // A whole character must stand right before the closing quote and the dots; a cut inside one
    // would leave only a part of its three bytes there.
    EXPECT_NE(failed[0].room_request_failed().detail().find("\xE5\xA2\x93\"..."), std::string::npos);
}

TEST_F(MatchmakingTest, AClosedRoomTakesNobodyByName) {
    Welcomed(1);
    // Both messages go in one packet and are handled in order, so the flags apply to the room just
    // created.
    Send(1, {MakeCreateRoom(GameRoomOptions(), "crypt"), MakeSetRoomFlags(false)});
    Welcomed(2);
    Send(2, {MakeJoinRoom("crypt")});
    Tick();
    EXPECT_EQ(In(2).Of(ServerMessage::kRoomRequestFailed).back().room_request_failed().code(),
              ERROR_ROOM_CLOSED);
    EXPECT_EQ(In(1).Of(ServerMessage::kRoomFlagsChanged).back().room_flags_changed().open(), false);
}

TEST_F(MatchmakingTest, ARoomAsksForNoMorePlayersThanTheServiceAllows) {
    Welcomed(1);
    Send(1, {MakeCreateRoom(GameRoomOptions(0, 500))});
    Tick();
    // Asking for 500 is not an error; the number is lowered to the service's 15.
    EXPECT_EQ(Joined(1).max_players(), 15);
}

TEST_F(MatchmakingTest, RoomRequestsWhileInARoomAreRefused) {
    Room(1);
    Send(1, {MakeJoinRandom(), MakeCreateRoom()});
    Tick();
    const auto failed = In(1).Of(ServerMessage::kRoomRequestFailed);
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].room_request_failed().code(), ERROR_ALREADY_IN_ROOM);
    // The count also shows that the refused creation left no room behind.
    EXPECT_EQ(service_.RoomCount(), 1u);
}

TEST_F(MatchmakingTest, RoomMessagesOutsideARoomAreRefused) {
    Welcomed(1);
    Send(1, {MakeSetRoomProperties(Table({{"x", Int(1)}}))});
    Tick();
    EXPECT_EQ(In(1).LastRefusal(), ERROR_NOT_IN_ROOM);
}

TEST_F(MatchmakingTest, LeavingReturnsToTheLobbyAndTheLastOneOutClosesTheRoom) {
    Room(2);
    Send(2, {MakeLeaveRoom()});
    Tick();
    EXPECT_EQ(In(2).Count(ServerMessage::kLeftRoom), 1u);
    EXPECT_EQ(In(1).Of(ServerMessage::kPlayerLeft).back().player_left().actor(), 2);
    // Back in the lobby: it can join again, with a new actor number.
    Send(2, {MakeJoinRandom()});
    Tick();
    // Actor numbers are not used again within a room: 1 and 2 were given before, so the same
    // client comes back as 3.
    EXPECT_EQ(Joined(2).actor(), 3);
    service_.Disconnect(1, now_);
    service_.Disconnect(2, now_);
    // The room goes with its last player, without waiting for a tick.
    EXPECT_EQ(service_.RoomCount(), 0u);
}

TEST_F(MatchmakingTest, ARoomCreationWithBadOptionsIsRefused) {
    RoomOptions wrongType = GameRoomOptions();
    *wrongType.mutable_properties() = Table({{"b1", Text("x")}});
    RoomOptions badType = GameRoomOptions();
    // 99 is no value of the enum, so the key's declared type itself is invalid, unlike the first
    // case, where a valid declaration is broken by the property's value.
    badType.mutable_master_keys(0)->set_type(static_cast<ValueType>(99));
    RoomOptions negative = GameRoomOptions();
    negative.set_max_players(-1);
    const std::pair<RoomOptions, ErrorCode> cases[] = {
        {wrongType, ERROR_WRONG_VALUE_TYPE}, {badType, ERROR_MALFORMED}, {negative, ERROR_MALFORMED}};
    Welcomed(1);
    // One client tries all three in turn, which works only because a refused creation leaves it in
    // the lobby; inside a room it would get ERROR_ALREADY_IN_ROOM.
    for (const auto& [options, code] : cases) {
        Send(1, {MakeCreateRoom(options)});
        Tick();
        EXPECT_EQ(In(1).Of(ServerMessage::kRoomRequestFailed).back().room_request_failed().code(), code);
    }
    EXPECT_EQ(service_.RoomCount(), 0u);
}

}  // namespace
}  // namespace Server::Testing
