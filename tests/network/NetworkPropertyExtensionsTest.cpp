/*
 * Checks typed reads and writes of room and player properties between two connected clients. A
 * write goes out through one client's room or player, the worlds are stepped so that it travels,
 * and the result is read through the other client or from the change tallies of its
 * PropertyCounter. The tests cover defaults for absent values, when a write is sent, sums held to
 * the integer range, and keys that the service lets just the master change. Join must come before
 * any use of the counters.
 */
#include "network/NetworkPropertyExtensions.h"

#include <gtest/gtest.h>

#include "foundation/GameState.h"
#include "foundation/ZuzidUrozState.h"
#include "network/GameRoomOptions.h"
#include "network/PlayerPropertyType.h"
#include "network/RoomPropertyType.h"
#include "tests/network/PropertyCounter.h"
#include "tests/support/ClientWorlds.h"

namespace {

using Ext = NetworkPropertyExtensions;

// Fixture with two clients, each in a world of its own. Index i means the same client in Room,
// Local and counters.
class PropertiesTest : public ::testing::Test {
protected:
    // Brings the clients into one room, then gives each world a counter. The tallies start at that
    // point, so the properties a room was created with are not what the tests count. A failed
    // assertion here returns from Join alone, not from the calling test.
    void Join(const Net::RoomOptions& options = {}) {
        ASSERT_TRUE(worlds.JoinOneRoom(options));
        for (int i = 0; i < worlds.size(); ++i)
            counters.push_back(&worlds.world(i).CreateObject("counter").AddComponent<PropertyCounter>());
    }
    const Net::Room* Room(int i) { return worlds.client(i).CurrentRoom(); }
    const Net::Player* Local(int i) { return worlds.client(i).LocalPlayer(); }

    TestSupport::ClientWorlds worlds{{.clients = 2}};
    // Borrowed pointers: the components belong to objects in the worlds, in client order.
    std::vector<PropertyCounter*> counters;
};

TEST_F(PropertiesTest, AbsentRoomPlayerOrKeyReadsAsDefault) {
    // The Ext calls name no world, so a Scope on the acting client's world is opened around the
    // writes.
    Engine::World::Scope scope(worlds.world(0));
    EXPECT_EQ(Ext::GetRoomProperty<std::int32_t>(nullptr, RoomPropertyType::EnterArenaCountdown), 0);
    EXPECT_EQ(Ext::GetPlayerProperty<std::int32_t>(nullptr, PlayerPropertyType::Ping), 0);
    Ext::SetRoomProperty<std::int32_t>(nullptr, RoomPropertyType::EnterArenaCountdown,
                                       3);  // nothing, no crash
    Ext::AddPlayerProperty(nullptr, PlayerPropertyType::Ping, 3);
    Join();
    EXPECT_EQ(Ext::GetRoomProperty<ZuzidUrozState>(Room(0), RoomPropertyType::GhostState),
              ZuzidUrozState::None);
    // Here the room exists and the key does not, which must read the same as having no room.
    EXPECT_EQ(Ext::GetRoomProperty<std::int32_t>(Room(0), RoomPropertyType::EnterArenaCountdown), 0);
}

TEST_F(PropertiesTest, WritesAreSentOnlyWhenTheValueReadDiffers) {
    Join();
    {
        Engine::World::Scope scope(worlds.world(0));
        // An absent GhostState already reads None, so this write changes nothing and is not sent.
        // GameState has to differ from its absent reading for the next write to go out.
        Ext::SetRoomProperty(Room(0), RoomPropertyType::GhostState,
                             ZuzidUrozState::None);  // absent reads None
        Ext::SetRoomProperty(Room(0), RoomPropertyType::GameState, GameState::WaitForPersons);
    }
    worlds.Step(10);
    // count() asks whether the key arrived at all, where the index operator would insert it with
    // zero.
    EXPECT_EQ(counters[1]->room.count(RoomPropertyType::GhostState), 0u);
    EXPECT_EQ(counters[1]->room[RoomPropertyType::GameState], 1);
    EXPECT_EQ(Ext::GetRoomProperty<GameState>(Room(1), RoomPropertyType::GameState),
              GameState::WaitForPersons);
    {
        Engine::World::Scope scope(worlds.world(0));
        // By now the first write has come back, so the value read equals the value written and the
        // tally stays at 1.
        Ext::SetRoomProperty(Room(0), RoomPropertyType::GameState, GameState::WaitForPersons);
    }
    worlds.Step(10);
    EXPECT_EQ(counters[1]->room[RoomPropertyType::GameState], 1);
}

TEST_F(PropertiesTest, AWriteRepeatedBeforeTheEchoIsSentAgain) {
    Join();
    {
        Engine::World::Scope scope(worlds.world(0));
        Ext::SetRoomProperty<std::int32_t>(Room(0), RoomPropertyType::RoundStartCountdown, 5);
        // The value read does not change until the service echoes the write. Both calls therefore
        // compare 5 with the absent reading 0, and both are sent, giving a tally of 2.
        Ext::SetRoomProperty<std::int32_t>(Room(0), RoomPropertyType::RoundStartCountdown, 5);
    }
    worlds.Step(10);
    EXPECT_EQ(counters[1]->room[RoomPropertyType::RoundStartCountdown], 2);
}

TEST_F(PropertiesTest, AddAlwaysWritesTheSum) {
    Join();
    const auto add = [&](std::int32_t value) {
        Engine::World::Scope scope(worlds.world(1));
        Ext::AddPlayerProperty(Local(1), PlayerPropertyType::Ping, value);
        // Stepping inside the helper lets each sum arrive before the next add reads it.
        worlds.Step(10);
    };
    // Unlike a plain set, adding 0 to an absent value is still sent, although the sum equals the
    // default.
    add(0);
    EXPECT_EQ(counters[0]->player[PlayerPropertyType::Ping], 1);
    add(5);
    add(7);
    // Reads client 1's player as client 0 sees it, so the sum 0 + 5 + 7 = 12 has really crossed
    // the network.
    const Net::Player* remote = worlds.client(0).GetPlayer(worlds.client(1).LocalActorNumber());
    EXPECT_EQ(Ext::GetPlayerProperty<std::int32_t>(remote, PlayerPropertyType::Ping), 12);
    add(std::numeric_limits<std::int32_t>::max());  // held to the range, never wrapped
    EXPECT_EQ(Ext::GetPlayerProperty<std::int32_t>(remote, PlayerPropertyType::Ping),
              std::numeric_limits<std::int32_t>::max());
}

TEST_F(PropertiesTest, AValueOfAnotherKindReadsAsAbsentWithALogLine) {
    Net::RoomOptions options;
    // The room is created with text under a key that is read as a number. The reader gets the
    // default 0 and the error line names the key.
    options.customRoomProperties.Set(RoomPropertyType::RoundStartCountdown, Net::Value("five"));
    Join(options);
    Engine::World::Scope scope(worlds.world(1));
    EXPECT_EQ(Ext::GetRoomProperty<std::int32_t>(Room(1), RoomPropertyType::RoundStartCountdown), 0);
    EXPECT_TRUE(worlds.log(1).Contains("'b3' holds", Engine::LogLevel::Error));
}

TEST(GameRoomOptionsTest, DeclaresTheModeAndTheMatchKeysMasterOnly) {
    const Net::RoomOptions options = GameRoomOptions::Create(Qor::Game::GameMode::None);
    EXPECT_EQ(options.maxPlayers, 15);
    EXPECT_EQ(options.customRoomProperties.Get<std::int32_t>(RoomPropertyType::GameMode), 0);
    EXPECT_EQ(options.lobbyKeys, std::vector<std::string>{"a"});
    for (const char* key : {"a", "b1", "b12", "b2", "b3", "b4", "b5"}) {
        // Asserted first because at() throws on an absent key.
        ASSERT_EQ(options.masterOnlyKeys.count(key), 1u) << key;
        EXPECT_EQ(options.masterOnlyKeys.at(key), Net::ValueType::Int) << key;
    }
}

TEST_F(PropertiesTest, TheServiceRefusesAMatchKeyFromAnotherClient) {
    Join(GameRoomOptions::Create(Qor::Game::GameMode::None));
    {
        Engine::World::Scope scope(worlds.world(0));
        Ext::SetRoomProperty(Room(0), RoomPropertyType::GameState, GameState::RoundRunning);
    }
    worlds.Step(10);
    {
        Engine::World::Scope scope(worlds.world(1));
        Ext::SetRoomProperty(Room(1), RoomPropertyType::GameState, GameState::WaitForPersons);
    }
    worlds.Step(10);
    EXPECT_TRUE(worlds.log(1).Contains("refused"));
    // Both clients must still read RoundRunning, including the one whose write was refused, so a
    // refused value does not linger locally.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Ext::GetRoomProperty<GameState>(Room(i), RoomPropertyType::GameState),
                  GameState::RoundRunning);
}

TEST_F(PropertiesTest, AnotherClientCannotRewriteTheModeAndHideTheRoomFromRandomJoins) {
    Join(GameRoomOptions::Create(Qor::Game::GameMode::None));
    {
        Engine::World::Scope scope(worlds.world(1));
        // If 7 were accepted, the filter on mode 0 below would no longer match this room.
        Ext::SetRoomProperty<std::int32_t>(Room(1), RoomPropertyType::GameMode, 7);
    }
    worlds.Step(10);
    EXPECT_TRUE(worlds.log(1).Contains("refused"));
    const int late = worlds.AddClient();
    ASSERT_TRUE(worlds.Connect(late));
    {
        Engine::World::Scope scope(worlds.world(late));
        Net::PropertyTable filter;
        // The explicit int32_t makes the filter value the same kind as the stored mode.
        filter.Set(RoomPropertyType::GameMode, Net::Value(std::int32_t{0}));
        ASSERT_TRUE(worlds.client(late).JoinRandomRoom(filter));
    }
    // The accepted call merely starts the join, so the worlds run until the client is in the room.
    EXPECT_TRUE(worlds.RunUntil([&] { return worlds.client(late).InRoom(); }));
}

}  // namespace
