// The master role, and players who leave, drop or close their application.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "NetTestKit.h"

namespace {

using NetTest::AddListener;
using NetTest::kThing;
using NetTest::Listener;
using NetTest::ThingWithView;
using TestSupport::ClientWorlds;

// Four clients in one room, each owning one thing and each with a listener that writes down its
// callbacks as text. `listeners` and `ids` are indexed by client, while the room speaks of actor
// numbers, which are one higher.
class RoomLife : public testing::Test {
protected:
    void SetUp() override {
        worlds.AddTemplate(kThing, NetTest::BuildThing);
        for (int i = 0; i < worlds.size(); ++i) listeners.push_back(&AddListener(worlds.world(i)));
        ASSERT_TRUE(worlds.JoinOneRoom());
        for (int i = 0; i < worlds.size(); ++i) {
            ids.push_back(worlds.client(i)
                              .Instantiate(kThing, {}, Engine::kIdentityRotation)
                              ->GetComponent<NetTest::Thing>()
                              ->view->viewId());
            // Drops what the joining reported, so that a test can compare the whole list with what
            // its own action caused.
            listeners[i]->events.clear();
        }
        // Each of the four clients made one thing, so a world is complete when it holds four.
        ASSERT_TRUE(worlds.RunUntil([&] { return Count(0) == 4 && Count(3) == 4; }));
    }
    int Count(int i) { return static_cast<int>(NetTest::Things(worlds.world(i)).size()); }
    // The client must be in a room, since CurrentRoom() is null outside one. That is why
    // AllSeeMaster takes a list of clients: a test in which someone left names only those who
    // stayed.
    std::int32_t MasterSeenBy(int i) { return worlds.client(i).CurrentRoom()->masterClientId(); }
    bool AllSeeMaster(std::int32_t actor, std::initializer_list<int> clients) {
        for (int i : clients)
            if (MasterSeenBy(i) != actor) return false;
        return true;
    }

    ClientWorlds worlds{{.clients = 4}};
    std::vector<Listener*> listeners;
    std::vector<std::int32_t> ids;
};

TEST_F(RoomLife, TheMasterHandsItsRoleOver) {
    // Takes an actor number, so 3 means client 2. True says only that the request went out, not
    // that the role has changed.
    ASSERT_TRUE(worlds.client(0).SetMasterClient(3));
    EXPECT_TRUE(worlds.client(0).IsMasterClient());  // until the service says otherwise
    ASSERT_TRUE(worlds.RunUntil([&] { return AllSeeMaster(3, {0, 1, 2, 3}); }));
    EXPECT_TRUE(worlds.client(2).IsMasterClient());
    // Nicknames follow the client index, so actor 3 is "player2".
    EXPECT_EQ(worlds.client(1).MasterClient()->nickName(), "player2");
    for (Listener* l : listeners) EXPECT_EQ(l->events, NetTest::Events{"master 3"});
}

TEST_F(RoomLife, OnlyTheMasterMayHandItsRoleOver) {
    // Player 3 exists, so the request is sent and it is the service that refuses it. Actor 42 is
    // unknown in the room and already fails in the call.
    ASSERT_TRUE(worlds.client(2).SetMasterClient(3));
    EXPECT_FALSE(worlds.client(2).SetMasterClient(42));
    // Nothing is expected to change, so the test steps for a while instead of waiting, which also
    // lets the refusal come back to the log.
    worlds.Step(30);
    EXPECT_TRUE(AllSeeMaster(1, {0, 1, 2, 3}));
    for (Listener* l : listeners) EXPECT_TRUE(l->events.empty());
    EXPECT_TRUE(worlds.log(2).Contains("ERROR_NOT_MASTER"));
    EXPECT_TRUE(worlds.log(2).Contains("no player 42 in the room"));
}

TEST_F(RoomLife, TheMastersLeavingNamesTheNextPlayer) {
    worlds.client(0).LeaveRoom();
    ASSERT_TRUE(worlds.RunUntil([&] { return AllSeeMaster(2, {1, 2, 3}); }));
    EXPECT_TRUE(worlds.client(1).IsMasterClient());
    // The order matters: listeners hear that player 1 is gone before they hear who the new master
    // is.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(listeners[i]->events, (NetTest::Events{"gone 1", "master 2"})) << i;
    EXPECT_EQ(listeners[0]->events, NetTest::Events{"left"});
    // Leaving ends the stay in the room, not the connection.
    EXPECT_TRUE(worlds.client(0).IsConnectedAndReady());
    EXPECT_EQ(worlds.client(0).CurrentRoom(), nullptr);
}

struct Exit {
    const char* name;
    // Gets all the worlds and not just one client, because some exits happen below the client: one
    // drops its link, another closes its whole world.
    std::function<void(ClientWorlds&)> leave;
    NetTest::Events leaverHears;  // empty: its world is gone
};

class Exits : public RoomLife, public testing::WithParamInterface<Exit> {};

// Client 2 (actor 3) goes; everyone else forgets it and its objects.
TEST_P(Exits, AreCleanedUpEverywhere) {
    GetParam().leave(worlds);
    ASSERT_TRUE(worlds.RunUntil([&] {
        for (int i : {0, 1, 3})
            if (worlds.client(i).CurrentRoom()->playerCount() != 3) return false;
        return true;
    }));
    worlds.Step();
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(worlds.client(i).GetPlayer(3), nullptr);
        // `ids[2]` is the view that client 2 created in set-up, so it must vanish together with
        // its owner.
        EXPECT_EQ(ThingWithView(worlds.world(i), ids[2]), nullptr);
        EXPECT_EQ(Count(i), 3);
        EXPECT_EQ(listeners[i]->events, NetTest::Events{"gone 3"});
    }
    // After the application is closed there is no world, client or listener 2 left to ask, so the
    // leaver is examined only while it is open.
    if (worlds.IsOpen(2)) {
        worlds.Step(5);
        EXPECT_EQ(listeners[2]->events, GetParam().leaverHears);
        // The leaver drops all networked things, those of the other players included.
        EXPECT_EQ(Count(2), 0);
        EXPECT_FALSE(worlds.client(2).InRoom());
    }
}

// Both kinds of lost connection report "left" first and then "disconnected" with its reason; a
// plain LeaveRoom stops at "left".
INSTANTIATE_TEST_SUITE_P(
    Cases, Exits,
    testing::Values(Exit{"LeaveRoom", [](ClientWorlds& w) { w.client(2).LeaveRoom(); }, {"left"}},
                    Exit{"Disconnect",
                         [](ClientWorlds& w) { w.client(2).Disconnect(); },
                         {"left", "disconnected client disconnect"}},
                    Exit{"LinkDropped",
                         [](ClientWorlds& w) { w.loopback().DropConnection(w.linkId(2)); },
                         {"left", "disconnected timeout"}},
                    Exit{"ApplicationClosed", [](ClientWorlds& w) { w.Close(2); }, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(RoomLife, ADisconnectIsToldAtTheNextFrame) {
    worlds.client(3).Disconnect();
    // The state changes within the call, while listeners are told only when the next frame runs.
    // Code that reacts to the callback can thus rely on the client having left already.
    EXPECT_EQ(worlds.client(3).state(), Net::ClientState::Disconnected);
    EXPECT_FALSE(worlds.client(3).InRoom());
    EXPECT_TRUE(listeners[3]->events.empty());
    worlds.Step();
    EXPECT_EQ(listeners[3]->events, (NetTest::Events{"left", "disconnected client disconnect"}));
    // And it can come back, as a new player.
    ASSERT_TRUE(worlds.Join(3));
    // Actor numbers are not given out again: the first four took 1 to 4, so the returning client
    // becomes 5.
    EXPECT_EQ(worlds.client(3).LocalActorNumber(), 5);
    // Its former thing went with its former player, which leaves those of the other three.
    EXPECT_EQ(Count(3), 3);
}

TEST_F(RoomLife, ADestroyedListenerIsNeverCalled) {
    // The listener is destroyed without being unregistered first, so the client must drop it by
    // itself. `listeners[1]` dangles from here on and is not read again.
    worlds.world(1).DestroyImmediate(listeners[1]->gameObject());
    // And one removed by hand hears nothing either.
    worlds.client(2).RemoveCallbackTarget(*listeners[2]);
    worlds.client(0).SetRoomProperties({{"b1", 1}});
    // Hearing it on client 3 proves that the change was sent out; without that, silence on client
    // 2 would prove nothing.
    ASSERT_TRUE(worlds.RunUntil([&] { return listeners[3]->Heard("room b1=int 1"); }));
    worlds.Step(5);
    EXPECT_TRUE(listeners[2]->events.empty());
}

// A listener that throws does not stop the others from hearing the event.
struct Throws final : Engine::Component, Net::InRoomCallbacks {
    explicit Throws(Engine::GameObject& owner) : Component(owner) {}
    // Registers with the client that belongs to this object's own world.
    void Awake() override { world().Local<Net::NetworkClient>().AddCallbackTarget(*this); }
    void OnRoomPropertiesUpdate(const Net::PropertyTable&) override { throw std::runtime_error("boom"); }
};

TEST_F(RoomLife, AThrowingListenerIsLoggedAndTheFrameGoesOn) {
    // The throwing component is added between two listeners, `listeners[1]` before it and `after`
    // behind it, so the test covers both sides of the exception.
    worlds.world(1).CreateObject("Throws").AddComponent<Throws>();
    Listener& after = AddListener(worlds.world(1));
    worlds.client(0).SetRoomProperties({{"b1", 1}});
    ASSERT_TRUE(worlds.RunUntil([&] { return after.Heard("room b1=int 1"); }));
    EXPECT_TRUE(listeners[1]->Heard("room b1=int 1"));
    EXPECT_TRUE(worlds.log(1).Contains("OnRoomPropertiesUpdate threw: boom", Engine::LogLevel::Error));
}

}  // namespace
