// The lobby on the loopback service: two clients making one room and meeting in it, each watch
// (join 15 s, creation 10 s, lost connection 15 s, match 20 s) shown by holding back or dropping the
// service's replies, and cancelling, also while the connect waits for its frame.
#include "network/LobbyManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/GameUtil.h"
#include "network/LobbyMenu.h"
#include "network/PlayerPropertyType.h"
#include "network/RoomPropertyType.h"
#include "profile/ZLUserDataController.h"
#include "server/core/Room.h"
#include "tests/support/ClientWorlds.h"

namespace {

using Kind = Server::LoopbackService::Kind;
using NetworkLobby::LobbyManager;

// Hears the lobby's world: when the client connected and disconnected, how often the menu was asked
// to show its cancel button. It outlives the menu scene.
class LobbyRecorder final : public Engine::Component,
                            public NetworkLobby::LobbyMenu,
                            public Net::ConnectionCallbacks {
public:
    explicit LobbyRecorder(Engine::GameObject& owner) : Component(owner) {}
    void Awake() override {
        world().DontDestroyOnLoad(gameObject());
        world().Local<Net::NetworkClient>().AddCallbackTarget(*this);
    }
    void OnShowCancelBtn() override { cancelShownAt.push_back(world().time().time); }
    void OnConnectedToMaster() override { connectedAt.push_back(world().time().time); }
    void OnDisconnected(Net::DisconnectCause) override { disconnectedAt.push_back(world().time().time); }

    std::vector<float> cancelShownAt;
    std::vector<float> connectedAt;
    std::vector<float> disconnectedAt;
};

class LobbyManagerTest : public ::testing::Test {
protected:
    explicit LobbyManagerTest(Server::ServiceSettings settings = {})
        : worlds({.clients = 2, .settings = settings}) {
        for (int i = 0; i < worlds.size(); ++i) {
            Engine::World& w = worlds.world(i);
            Engine::World::Scope scope(w);
            w.RegisterScene("Room", [](Engine::World&) {});
            ZLUserDataController::SetNickName(i == 0 ? "Ada" : "Bruno");
            recorders.push_back(&w.CreateObject("Recorder").AddComponent<LobbyRecorder>());
            lobbies.push_back(&w.CreateObject("LobbyManager").AddComponent<LobbyManager>());
        }
    }

    void Match(int i) {
        Engine::World::Scope scope(worlds.world(i));
        lobbies.at(i)->Match();
    }
    void Cancel(int i) {
        Engine::World::Scope scope(worlds.world(i));
        lobbies.at(i)->CancelDisconnect();
    }
    bool InRoomScene(int i) { return worlds.world(i).activeScene() == "Room"; }
    bool MatchIntoRoom(int i) {
        Match(i);
        return worlds.RunUntil([&] { return InRoomScene(i) && worlds.client(i).InRoom(); }, 60 * 60);
    }
    std::string Dump(int i) {
        std::string out;
        for (const auto& line : worlds.log(i).lines()) out += line.text + "\n";
        return out;
    }
    void RunSeconds(float seconds) { worlds.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Runs until client i has connected `count` times; the time of the last connection.
    float RunUntilConnected(int i, std::size_t count) {
        EXPECT_TRUE(worlds.RunUntil([&] { return recorders.at(i)->connectedAt.size() >= count; }));
        return recorders.at(i)->connectedAt.empty() ? 0.0f : recorders.at(i)->connectedAt.back();
    }

    TestSupport::ClientWorlds worlds;
    std::vector<LobbyRecorder*> recorders;
    std::vector<LobbyManager*> lobbies;
};

TEST_F(LobbyManagerTest, TwoClientsOnAnEmptyServiceMakeOneRoomAndMeetInIt) {
    ASSERT_TRUE(MatchIntoRoom(0));
    ASSERT_TRUE(MatchIntoRoom(1));
    worlds.Step(30);  // the names and pings reach the service

    ASSERT_EQ(worlds.service().RoomCount(), 1u);
    const Net::Room* joined = worlds.client(1).CurrentRoom();
    ASSERT_NE(joined, nullptr);
    const Server::Room* room = worlds.service().FindRoom(GameUtil::GameVersion, joined->name());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->MaxPlayers(), 15);
    const Net::Wire::Value* mode = room->Properties().Find(RoomPropertyType::GameMode);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->int_value(), 0);
    std::vector<std::string> names;
    for (const auto& [actor, peer] : room->Players()) {
        names.push_back(peer->nickname);
        const Net::Wire::Value* ping = peer->properties.Find(PlayerPropertyType::Ping);
        ASSERT_NE(ping, nullptr) << peer->nickname;
        EXPECT_TRUE(ping->has_int_value()) << peer->nickname;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ada", "Bruno"}));
    // Each client saw the other under its stored nickname.
    ASSERT_EQ(worlds.client(0).PlayerListOthers().size(), 1u);
    EXPECT_EQ(worlds.client(0).PlayerListOthers()[0]->nickName(), "Bruno");
}

TEST_F(LobbyManagerTest, PressingMatchTwiceMatchesOnce) {
    worlds.loopback().HoldNext(worlds.linkId(0), Kind::kWelcome);  // stays connecting
    Match(0);
    Match(0);
    RunSeconds(21.0f);
    ASSERT_EQ(recorders[0]->cancelShownAt.size(), 1u);
    EXPECT_NEAR(recorders[0]->cancelShownAt[0], 20.0f, 0.05f);
}

// The join reply held back: past the 15-s watch the lobby reconnects and joins afresh; within it,
// the late reply is taken and no reconnect follows.
struct HoldCase {
    float heldSeconds;
    bool reconnects;
};

class LobbyJoinHoldTest : public LobbyManagerTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(LobbyJoinHoldTest, TheJoinWatchReconnectsOnlyPastFifteenSeconds) {
    ASSERT_TRUE(MatchIntoRoom(0));
    worlds.loopback().HoldNext(worlds.linkId(1), Kind::kJoinedRoom);
    Match(1);
    const float joinAsked = RunUntilConnected(1, 1);
    RunSeconds(GetParam().heldSeconds);
    worlds.loopback().ReleaseHeld(worlds.linkId(1));
    ASSERT_TRUE(worlds.RunUntil([&] { return InRoomScene(1); }, 60 * 60));

    const LobbyRecorder& r = *recorders[1];
    if (GetParam().reconnects) {
        ASSERT_EQ(r.disconnectedAt.size(), 1u);
        EXPECT_NEAR(r.disconnectedAt[0] - joinAsked, LobbyManager::MaxWaitTimeForJoinRandomRoom, 0.05f);
        EXPECT_EQ(r.connectedAt.size(), 2u);
    } else {
        EXPECT_TRUE(r.disconnectedAt.empty());
        EXPECT_EQ(r.connectedAt.size(), 1u);
    }
    worlds.Step(30);
    EXPECT_EQ(worlds.service().RoomCount(), 1u);
    EXPECT_EQ(worlds.client(0).PlayerList().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Held, LobbyJoinHoldTest,
                         ::testing::Values(HoldCase{14.0f, false}, HoldCase{16.0f, true}));

TEST_F(LobbyManagerTest, ACreationNotAnsweredInTenSecondsReconnects) {
    worlds.loopback().HoldNext(worlds.linkId(0), Kind::kJoinedRoom);  // the creation's reply
    Match(0);
    const float connected = RunUntilConnected(0, 1);
    ASSERT_TRUE(worlds.RunUntil([&] { return !recorders[0]->disconnectedAt.empty(); }, 60 * 20));
    // The random join fails at once; the creation watch starts then and runs out 10 s later.
    EXPECT_NEAR(recorders[0]->disconnectedAt[0] - connected, LobbyManager::MaxWaitTimeForCreateRoom, 0.2f);
    ASSERT_TRUE(worlds.RunUntil([&] { return InRoomScene(0); }, 60 * 20));
    EXPECT_EQ(recorders[0]->connectedAt.size(), 2u);
}

TEST_F(LobbyManagerTest, ALostConnectionIsPickedUpFifteenSecondsLater) {
    worlds.loopback().HoldNext(worlds.linkId(0), Kind::kWelcome);  // connecting, with no watch of its own
    Match(0);
    RunSeconds(2.0f);
    worlds.loopback().DropConnection(worlds.linkId(0));
    ASSERT_TRUE(worlds.RunUntil([&] { return !recorders[0]->disconnectedAt.empty(); }));
    const float lost = recorders[0]->disconnectedAt[0];
    const float reconnected = RunUntilConnected(0, 1);
    EXPECT_NEAR(reconnected - lost, LobbyManager::MaxWaitTimeForOnDisconnect, 0.2f);
    EXPECT_TRUE(worlds.RunUntil([&] { return InRoomScene(0); }));
}

TEST_F(LobbyManagerTest, CancelAfterTheMatchWatchDisconnectsForGood) {
    worlds.loopback().HoldNext(worlds.linkId(0), Kind::kWelcome);
    Match(0);
    RunSeconds(19.9f);
    EXPECT_TRUE(recorders[0]->cancelShownAt.empty());
    RunSeconds(0.2f);
    ASSERT_EQ(recorders[0]->cancelShownAt.size(), 1u);

    Cancel(0);
    EXPECT_FALSE(lobbies[0]->isMatching);
    for (int frame = 0; frame < 30 * 60; ++frame) {
        worlds.Step();
        ASSERT_EQ(worlds.client(0).state(), Net::ClientState::Disconnected) << "frame " << frame;
    }
    EXPECT_EQ(worlds.service().PeerCount(), 0u);
    EXPECT_TRUE(recorders[0]->connectedAt.empty());
}

TEST_F(LobbyManagerTest, ACancelWhileTheConnectWaitsItsFrameStopsIt) {
    Match(0);
    Cancel(0);
    for (int frame = 0; frame < 30 * 60; ++frame) {
        worlds.Step();
        ASSERT_EQ(worlds.client(0).state(), Net::ClientState::Disconnected) << "frame " << frame;
    }
    EXPECT_EQ(worlds.service().PeerCount(), 0u);
}

// A service that holds one room, a hidden one, finds no room for a random join and refuses the
// creation: the cancel button is offered at once, and the creation watch still starts matching over
// 10 s after the attempt.
class LobbyFullServiceTest : public LobbyManagerTest {
protected:
    LobbyFullServiceTest() : LobbyManagerTest(Server::ServiceSettings{.maxRooms = 1}) {}
};

TEST_F(LobbyFullServiceTest, ARefusedRoomShowsTheCancelButtonAndTheCreationWatchStays) {
    ASSERT_TRUE(worlds.Connect(1));
    worlds.client(1).CreateRoom("hidden", Net::RoomOptions{.isVisible = false});
    ASSERT_TRUE(worlds.RunUntil([&] { return worlds.client(1).InRoom(); }));
    Match(0);
    const float connected = RunUntilConnected(0, 1);
    ASSERT_TRUE(worlds.RunUntil([&] { return !recorders[0]->cancelShownAt.empty(); }, 60)) << Dump(0);
    EXPECT_LT(recorders[0]->cancelShownAt[0] - connected, 1.0f);
    ASSERT_TRUE(worlds.RunUntil([&] { return !recorders[0]->disconnectedAt.empty(); }, 60 * 12));
    EXPECT_NEAR(recorders[0]->disconnectedAt[0] - connected, LobbyManager::MaxWaitTimeForCreateRoom, 0.2f);
    RunUntilConnected(0, 2);
    EXPECT_TRUE(lobbies[0]->isMatching);
}

TEST_F(LobbyManagerTest, TheLobbyIsItsWorldsInstanceAndSilencesItsDeveloperLog) {
    EXPECT_FALSE(worlds.world(0).log().enabled());
    Engine::World::Scope scope(worlds.world(0));
    EXPECT_EQ(LobbyManager::mInstance(), lobbies[0]);
}

}  // namespace
