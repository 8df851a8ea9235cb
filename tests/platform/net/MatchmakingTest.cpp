/*
 * Drives several client worlds through matchmaking and checks what each side ends up knowing: who
 * meets in a room, who is turned away, and with which code. The full-room test lets a component
 * react to network callbacks, while the others call the clients directly. Either way a request
 * goes out, the worlds are stepped until a condition holds, and the result is read from the
 * client's room copy or from a listener's event list. Listeners have to be added before the events
 * they are asked about, as they keep no record of earlier ones.
 */
#include <gtest/gtest.h>

#include <set>

#include "NetTestKit.h"

namespace {

using NetTest::AddListener;
using NetTest::Listener;
using TestSupport::ClientWorlds;

// Used both as the number of clients and as the room's player limit, so the first room ends
// exactly full and one more client can't fit.
constexpr int kFull = 15;

// Stores the mode as a 32-bit integer under "a" and names "a" as a lobby key, which is what a
// random join is filtered by. The type counts as well as the value: a filter of 0.0f does not
// match a stored 0.
Net::RoomOptions LobbyRoom(std::int32_t mode) {
    Net::RoomOptions options;
    options.maxPlayers = kFull;
    options.customRoomProperties.Set("a", mode);
    options.lobbyKeys = {"a"};
    return options;
}

// What the lobby does: join a random room of the mode, create one when none is free.
class Matcher final : public Engine::Component,
                      public Net::ConnectionCallbacks,
                      public Net::MatchmakingCallbacks {
public:
    explicit Matcher(Engine::GameObject& owner) : Component(owner) {}
    // The whole chain starts from a callback, so the component must be in the world before its
    // client connects.
    void Awake() override { client().AddCallbackTarget(*this); }
    // The filter asks for mode 0, the same mode OnJoinRandomFailed creates. If the two differed,
    // no client would find the room of another and each would sit alone in its own.
    void OnConnectedToMaster() override { client().JoinRandomRoom({{"a", 0}}); }
    // The code is ignored: whatever made the random join fail, the answer is a new room.
    void OnJoinRandomFailed(int, const std::string&) override { client().CreateRoom("", LobbyRoom(0)); }
    Net::NetworkClient& client() { return world().Local<Net::NetworkClient>(); }
};

TEST(Matchmaking, FifteenClientsMeetInOneRoom) {
    ClientWorlds worlds({.clients = kFull});
    std::vector<Listener*> listeners;
    // Matchers and listeners go into all worlds before the first connection, so the first client's
    // failed search and its creation are both written down.
    for (int i = 0; i < kFull; ++i) {
        worlds.world(i).CreateObject("Lobby").AddComponent<Matcher>();
        listeners.push_back(&AddListener(worlds.world(i)));
    }
    // The first player finds nothing and creates the room; the others then find it at random.
    ASSERT_TRUE(worlds.Connect(0));
    // The others connect only once this room exists. If they all searched at the same time,
    // several could find nothing and each create a room.
    ASSERT_TRUE(worlds.RunUntil([&] { return worlds.client(0).InRoom(); }));
    EXPECT_TRUE(listeners[0]->Heard("random failed 8"));
    EXPECT_TRUE(listeners[0]->Heard("created"));
    for (int i = 1; i < kFull; ++i) worlds.client(i).ConnectUsingSettings();
    // Being in the room is not enough. A client that joined early learns of the later ones bit by
    // bit, so the wait ends only when each client's own copy counts 15 players; the checks below
    // rely on that.
    ASSERT_TRUE(worlds.RunUntil([&] {
        for (int i = 0; i < kFull; ++i)
            if (!worlds.client(i).InRoom() || worlds.client(i).CurrentRoom()->playerCount() != kFull)
                return false;
        return true;
    }));

    const Net::Room& room = *worlds.client(0).CurrentRoom();
    EXPECT_EQ(room.maxPlayers(), kFull);
    EXPECT_EQ(room.customProperties().Get<std::int32_t>("a"), 0);
    EXPECT_EQ(room.lobbyKeys(), std::vector<std::string>{"a"});
    // A set drops duplicates, so 15 entries with 1 as the smallest and 15 as the largest can only
    // be the numbers 1 to 15, each given once.
    std::set<std::int32_t> actors;
    for (int i = 0; i < kFull; ++i) {
        const Net::NetworkClient& c = worlds.client(i);
        EXPECT_EQ(c.CurrentRoom()->name(), room.name());
        // The master is named by actor number, not by client index: client 0 entered first and
        // holds number 1.
        EXPECT_EQ(c.CurrentRoom()->masterClientId(), 1);
        EXPECT_EQ(c.IsMasterClient(), i == 0);
        EXPECT_EQ(c.PlayerListOthers().size(), static_cast<std::size_t>(kFull - 1));
        EXPECT_EQ(c.LocalPlayer()->nickName(), "player" + std::to_string(i));
        // The loop below counts on client i holding actor number i + 1. Client 12, for example,
        // must have heard "entered 14" and "entered 15".
        actors.insert(c.LocalActorNumber());
        // Everyone hears of every player who came after it.
        for (int later = i + 1; later < kFull; ++later)
            EXPECT_TRUE(listeners[i]->Heard("entered " + std::to_string(later + 1))) << i << " " << later;
    }
    EXPECT_EQ(actors.size(), static_cast<std::size_t>(kFull));
    EXPECT_EQ(*actors.begin(), 1);
    EXPECT_EQ(*actors.rbegin(), kFull);
    // Every client sees every other's nickname.
    EXPECT_EQ(worlds.client(3).GetPlayer(8)->nickName(), "player7");

    // A sixteenth finds no room with space and makes its own.
    const int late = worlds.AddClient();
    Listener& lateListener = AddListener(worlds.world(late));
    worlds.world(late).CreateObject("Lobby").AddComponent<Matcher>();
    ASSERT_TRUE(worlds.Connect(late));
    ASSERT_TRUE(worlds.RunUntil([&] { return worlds.client(late).InRoom(); }));
    EXPECT_TRUE(lateListener.Heard("random failed 8"));
    // The first room is still full and open, so a different name shows that the latecomer's search
    // led to a second room.
    EXPECT_NE(worlds.client(late).CurrentRoom()->name(), room.name());
}

// One room and one attempt to join it at random. Client 0 creates the room with roomMode, client 1
// searches with joinerVersion and filter, and meets tells whether the two end up together.
struct FilterCase {
    const char* name;
    std::int32_t roomMode;
    std::string joinerVersion;
    // An empty table sets no condition, so it matches a room of whatever mode.
    Net::PropertyTable filter;
    bool meets;
};

class RandomJoinFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(RandomJoinFilter, MatchesOnlyTheSameVersionAndLobbyProperties) {
    const FilterCase& c = GetParam();
    ClientWorlds worlds({.clients = 2});
    // Changed before connecting, so that the client connects under this version. Client 0 keeps
    // the version the worlds gave it.
    worlds.client(1).settings().appVersion = c.joinerVersion;
    Listener& joiner = AddListener(worlds.world(1));
    ASSERT_TRUE(worlds.ConnectAll());
    worlds.client(0).CreateRoom("", LobbyRoom(c.roomMode));
    ASSERT_TRUE(worlds.RunUntil([&] { return worlds.client(0).InRoom(); }));
    worlds.client(1).JoinRandomRoom(c.filter);
    // Ends on either outcome. After "connected" the next event is "joined" or "random failed 8",
    // so the cases that must not meet don't have to run into a timeout.
    ASSERT_TRUE(
        worlds.RunUntil([&] { return !joiner.events.empty() && joiner.events.back() != "connected"; }));
    EXPECT_EQ(worlds.client(1).InRoom(), c.meets);
    EXPECT_EQ(joiner.Heard("random failed 8"), !c.meets);
    // A failed search must leave the client ready for its next request, which is what lets Matcher
    // create a room straight from the failure callback.
    if (!c.meets) {
        EXPECT_TRUE(worlds.client(1).IsConnectedAndReady());
    }
}

// The failing cases each differ from a match in one point: mode 1 against a filter of 0, a float
// against an integer, a key the room doesn't have, or another version.
INSTANTIATE_TEST_SUITE_P(
    Cases, RandomJoinFilter,
    testing::Values(FilterCase{"SameModeAndVersion", 0, "ZuzidUroz_V1.00", {{"a", 0}}, true},
                    FilterCase{"NoFilter", 1, "ZuzidUroz_V1.00", {}, true},
                    FilterCase{"OtherMode", 1, "ZuzidUroz_V1.00", {{"a", 0}}, false},
                    FilterCase{"ModeOfAnotherType", 0, "ZuzidUroz_V1.00", {{"a", 0.0f}}, false},
                    FilterCase{"KeyNotInLobby", 0, "ZuzidUroz_V1.00", {{"b1", 0}}, false},
                    FilterCase{"OtherVersion", 0, "ZuzidUroz_V0.99", {{"a", 0}}, false}),
    [](const auto& info) { return info.param.name; });

TEST(Matchmaking, ClosedRoomIsNotJoinedAndReopens) {
    ClientWorlds worlds({.clients = 3});
    ASSERT_TRUE(worlds.ConnectAll());
    worlds.client(0).CreateRoom(ClientWorlds::kRoomName, LobbyRoom(0));
    ASSERT_TRUE(worlds.RunUntil([&] { return worlds.client(0).InRoom(); }));
    // Client 1 is the second pair of eyes in the room: it sees the flag change, and later it is
    // the one who isn't master.
    ASSERT_TRUE(worlds.Join(1));

    // The flag changes only when the service echoes it.
    worlds.client(0).SetRoomOpen(false);
    EXPECT_TRUE(worlds.client(0).CurrentRoom()->isOpen());
    ASSERT_TRUE(worlds.RunUntil([&] { return !worlds.client(1).CurrentRoom()->isOpen(); }));
    EXPECT_FALSE(worlds.client(0).CurrentRoom()->isOpen());

    // Added only now, since the failed join is the one event asked of client 2.
    Listener& third = AddListener(worlds.world(2));
    worlds.client(2).JoinRoom(ClientWorlds::kRoomName);
    ASSERT_TRUE(worlds.RunUntil([&] { return third.Heard("join failed 11"); }));

    // Only the master may open it again.
    worlds.client(1).SetRoomOpen(true);
    // A refused change brings no event to wait for, so a fixed number of steps gives the request
    // time to reach the service and the refusal time to come back.
    worlds.Step(30);
    EXPECT_FALSE(worlds.client(0).CurrentRoom()->isOpen());
    EXPECT_TRUE(worlds.log(1).Contains("ERROR_NOT_MASTER"));
    worlds.client(0).SetRoomOpen(true);
    ASSERT_TRUE(worlds.RunUntil([&] { return worlds.client(1).CurrentRoom()->isOpen(); }));
    // The same client that was turned away gets in now, so the closed flag was what kept it out.
    EXPECT_TRUE(worlds.Join(2));
}

TEST(Matchmaking, RoomNameTakenFailsTheCreation) {
    ClientWorlds worlds({.clients = 2});
    Listener& second = AddListener(worlds.world(1));
    ASSERT_TRUE(worlds.JoinOneRoom());
    // Client 0 stays behind and keeps the room alive, so its name is still taken when client 1
    // tries to create it again.
    ASSERT_TRUE(worlds.client(1).LeaveRoom());
    // The creation has to wait until the client is really out of the room.
    ASSERT_TRUE(worlds.RunUntil([&] { return second.Heard("left"); }));
    worlds.client(1).CreateRoom(ClientWorlds::kRoomName, {});
    ASSERT_TRUE(worlds.RunUntil([&] { return second.Heard("create failed 12"); }));
    EXPECT_TRUE(worlds.client(1).IsConnectedAndReady());
}

}  // namespace
