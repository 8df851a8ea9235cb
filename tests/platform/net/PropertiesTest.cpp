/*
 * Checks how room and player properties spread: a write goes to the service, and even the writer
 * sees it only when it comes back. The fixture puts three clients in a room with two master-only
 * keys and empties the listeners, so that tests can compare complete event lists. Reads go to each
 * client's own copy, which may be behind the others, so tests step the worlds until the copy they
 * ask has changed. Refused writes are checked by their absence everywhere and by the writer's log.
 */
#include <gtest/gtest.h>

#include "NetTestKit.h"

namespace {

using NetTest::AddListener;
using NetTest::Listener;
using TestSupport::ClientWorlds;

class Properties : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < worlds.size(); ++i) listeners.push_back(&AddListener(worlds.world(i)));
        Net::RoomOptions options;
        // Only the master may write these two, and only as integers. Other keys are open to all
        // players of the room.
        options.masterOnlyKeys = {{"b1", Net::ValueType::Int}, {"b12", Net::ValueType::Int}};
        ASSERT_TRUE(worlds.JoinOneRoom(options));
        // Joining leaves events of its own; without this the comparisons of whole lists would
        // fail.
        for (Listener* l : listeners) l->events.clear();
    }
    // Reads the copy held by client i, and is empty when the key isn't there. The client must be
    // in a room.
    std::optional<std::int32_t> Room(int i, const char* key) {
        return worlds.client(i).CurrentRoom()->customProperties().Get<std::int32_t>(key);
    }
    // Looks for a part of an entry in all lists, where Listener::Heard wants the whole text.
    bool AnyoneHeard(const std::string& fragment) {
        for (Listener* l : listeners)
            for (const auto& e : l->events)
                if (e.find(fragment) != std::string::npos) return true;
        return false;
    }

    ClientWorlds worlds{{.clients = 3}};
    std::vector<Listener*> listeners;
};

TEST_F(Properties, AWriteIsSeenByTheWriterOnlyWhenEchoed) {
    // True only says that the write was accepted for sending. It is no sign that the service will
    // allow it.
    ASSERT_TRUE(worlds.client(1).SetRoomProperties({{"b2", 5}}));
    EXPECT_FALSE(Room(1, "b2"));
    worlds.Step();
    EXPECT_FALSE(Room(1, "b2"));  // sent at the end of the frame, not back yet
    ASSERT_TRUE(worlds.RunUntil([&] { return Room(1, "b2").has_value(); }));
    EXPECT_EQ(Room(1, "b2"), 5);
    ASSERT_TRUE(worlds.RunUntil([&] { return Room(0, "b2") && Room(2, "b2"); }));
    // Exactly one entry for each client, the writer included: there is no separate local event at
    // the time of the write.
    for (Listener* l : listeners) EXPECT_EQ(l->events, NetTest::Events{"room b2=int 5"});
}

TEST_F(Properties, WritesOfOneFrameArriveTogetherAndInOrder) {
    // The master publishes a phase and the start of its countdown in one frame, in two writes.
    worlds.client(0).SetRoomProperties({{"b1", 2}});
    worlds.client(0).SetRoomProperties({{"b2", 5}, {"b3", 0}});
    for (int i = 0; i < worlds.size(); ++i) {
        // Waits for the first write only. The next check looks for the second without another
        // step, so it fails if the two arrive in different frames.
        ASSERT_TRUE(worlds.RunUntil([&] { return Room(i, "b1").has_value(); }));
        EXPECT_EQ(Room(i, "b2"), 5) << "client " << i << " saw the phase without its countdown";
        // Arriving together doesn't merge them: two writes stay two events, in the order in which
        // they were made.
        EXPECT_EQ(listeners[i]->events, (NetTest::Events{"room b1=int 2", "room b2=int 5 b3=int 0"}));
    }
}

TEST_F(Properties, PlayerPropertiesReachEveryone) {
    // Players are addressed by actor number; for client 2 this is 3, as the expected event text
    // shows.
    const std::int32_t me = worlds.client(2).LocalActorNumber();
    worlds.client(2).SetPlayerProperties(me, {{"c", 120}});
    ASSERT_TRUE(worlds.RunUntil([&] {
        for (int i = 0; i < worlds.size(); ++i)
            if (!worlds.client(i).GetPlayer(me)->customProperties().Contains("c")) return false;
        return true;
    }));
    EXPECT_EQ(worlds.client(0).GetPlayer(me)->customProperties().Get<std::int32_t>("c"), 120);
    for (Listener* l : listeners) EXPECT_EQ(l->events, NetTest::Events{"player 3 c=int 120"});
}

TEST_F(Properties, AnEmptyValueRemovesTheKey) {
    worlds.client(1).SetRoomProperties({{"b4", 7}});
    ASSERT_TRUE(worlds.RunUntil([&] { return Room(2, "b4").has_value(); }));
    // An empty value is a request to remove, not a value to store.
    worlds.client(1).SetRoomProperties({{"b4", Net::Value()}});
    ASSERT_TRUE(worlds.RunUntil([&] { return !Room(2, "b4").has_value(); }));
    EXPECT_FALSE(worlds.client(2).CurrentRoom()->customProperties().Contains("b4"));
    // The removal is announced like a change, with the key still named, so listeners can tell
    // which one went away.
    EXPECT_EQ(listeners[2]->events, (NetTest::Events{"room b4=int 7", "room b4=none"}));
}

struct RefusedWrite {
    const char* name;
    // A client index, while the player written to is given by actor number. Player 1 is client 0.
    int writer;
    bool room;  // a room write, else a write of player 1's properties
    Net::PropertyTable table;
    const char* logged;
};

// Adds only the parameter interface, because Properties already brings the test base class.
class RefusedWrites : public Properties, public testing::WithParamInterface<RefusedWrite> {};

TEST_P(RefusedWrites, ReachNoOne) {
    const RefusedWrite& w = GetParam();
    Net::NetworkClient& writer = worlds.client(w.writer);
    // The refused write also returns true: the client sends it, and the refusal comes from the
    // service later.
    ASSERT_TRUE(w.room ? writer.SetRoomProperties(w.table) : writer.SetPlayerProperties(1, w.table));
    // A later, allowed write from the same client shows the refused one has had its time.
    writer.SetPlayerProperties(writer.LocalActorNumber(), {{"done", true}});
    // Waits until the marker has reached all clients. It was sent after the refused write, so that
    // one has been dealt with by then.
    ASSERT_TRUE(worlds.RunUntil([&] {
        for (int i = 0; i < worlds.size(); ++i)
            if (!worlds.client(i).GetPlayer(writer.LocalActorNumber())->customProperties().Contains("done"))
                return false;
        return true;
    }));
    worlds.Step(10);
    // Looks at the room and at player 1 for each key, whichever of them the case was aimed at.
    for (const auto& entry : w.table) {
        for (int i = 0; i < worlds.size(); ++i) {
            EXPECT_FALSE(worlds.client(i).CurrentRoom()->customProperties().Contains(entry.key));
            EXPECT_FALSE(worlds.client(i).GetPlayer(1)->customProperties().Contains(entry.key));
        }
        // The space before and the equals sign after make the key match whole, so "b1" is not
        // found in an entry for "b12".
        EXPECT_FALSE(AnyoneHeard(" " + entry.key + "="));
    }
    EXPECT_TRUE(worlds.log(w.writer).Contains(w.logged)) << "no refusal in the writer's log";
}

// In the wrong-type case the writer is the master, so the type alone is at fault. In the mixed
// table "b9" would be allowed by itself, yet it must be dropped along with "b1".
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWrites,
    testing::Values(
        RefusedWrite{"MasterKeyFromAnotherPlayer", 1, true, {{"b1", 3}}, "ERROR_NOT_MASTER"},
        RefusedWrite{"MasterKeyWithAnotherType", 0, true, {{"b12", 2.5f}}, "ERROR_WRONG_VALUE_TYPE"},
        RefusedWrite{"MixedTableIsRefusedWhole", 2, true, {{"b9", 1}, {"b1", 3}}, "ERROR_NOT_MASTER"},
        RefusedWrite{"AnotherPlayersProperties", 2, false, {{"c", 1}}, "ERROR_NOT_OWN_PLAYER"}),
    [](const auto& info) { return info.param.name; });

// Here the write fails on the client itself and returns false, unlike the refused writes above.
// The reads must cope with having no room, giving null, empty or false.
TEST(PropertiesOutsideARoom, DoNothingButLog) {
    ClientWorlds worlds({.clients = 1});
    Net::NetworkClient& client = worlds.client(0);
    EXPECT_FALSE(client.SetRoomProperties({{"b1", 1}}));
    EXPECT_FALSE(client.SetPlayerProperties(1, {{"c", 1}}));
    EXPECT_EQ(client.CurrentRoom(), nullptr);
    EXPECT_EQ(client.LocalPlayer(), nullptr);
    EXPECT_TRUE(client.PlayerList().empty());
    EXPECT_FALSE(client.IsMasterClient());
    // One entry for each of the two writes; the reads in between log nothing of the kind.
    EXPECT_EQ(worlds.log(0).Count("not in a room", Engine::LogLevel::Info), 2);
}

}  // namespace
