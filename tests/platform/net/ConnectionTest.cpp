/*
 * Follows the network client from its first connect into a room, and through refused requests, a
 * slow link, a rate limit and unreadable data. Most tests run clients from ClientWorlds against a
 * service with chosen settings; the last ones put a scripted transport under a single client and
 * write the service's answers by hand. A request returns at once whether it was accepted, while
 * its outcome arrives during later steps, so the tests step or wait before they look at state,
 * events or log.
 */
#include <gtest/gtest.h>

#include "NetTestKit.h"

namespace {

using NetTest::AddListener;
using NetTest::Listener;
using TestSupport::ClientWorlds;

TEST(Connection, GoesThroughItsStatesToTheLobby) {
    ClientWorlds worlds({.clients = 1});
    Net::NetworkClient& client = worlds.client(0);
    Listener& listener = AddListener(worlds.world(0));
    EXPECT_FALSE(client.IsConnected());
    ASSERT_TRUE(client.ConnectUsingSettings());
    EXPECT_EQ(client.state(), Net::ClientState::Connecting);
    // A second connect is refused and leaves the first one running.
    EXPECT_FALSE(client.ConnectUsingSettings());
    EXPECT_TRUE(worlds.log(0).Contains("connect ignored while Connecting"));
    std::vector<Net::ClientState> states{client.state()};
    ASSERT_TRUE(worlds.RunUntil([&] {
        // Adds a state when it differs from the last one recorded, so the list holds the changes
        // in order however many frames each state lasts.
        if (states.back() != client.state()) states.push_back(client.state());
        return client.IsConnectedAndReady();
    }));
    EXPECT_EQ(states,
              (std::vector<Net::ClientState>{Net::ClientState::Connecting, Net::ClientState::Authenticating,
                                             Net::ClientState::ConnectedToMaster}));
    EXPECT_EQ(listener.events, NetTest::Events{"connected"});
    EXPECT_FALSE(client.InRoom());
}

TEST(Connection, WithoutATransportNothingHappensButALogLine) {
    Engine::World world;
    TestSupport::LogCapture log;
    log.Attach(world.log(), true);
    Net::NetworkClient& client = world.Local<Net::NetworkClient>();
    EXPECT_FALSE(client.ConnectUsingSettings());
    EXPECT_FALSE(client.JoinRandomRoom());
    world.Step(0.1f);
    EXPECT_EQ(client.state(), Net::ClientState::Disconnected);
    EXPECT_TRUE(log.Contains("cannot connect without a transport", Engine::LogLevel::Error));
}

TEST(Connection, RoomRequestsNeedTheLobby) {
    ClientWorlds worlds({.clients = 1});
    Net::NetworkClient& client = worlds.client(0);
    EXPECT_FALSE(client.JoinRandomRoom());
    EXPECT_FALSE(client.CreateRoom("x", {}));
    EXPECT_FALSE(client.JoinRoom("x"));
    EXPECT_FALSE(client.LeaveRoom());
    // Four requests were refused but three lines match, so one of the four is turned down without
    // this wording.
    EXPECT_EQ(worlds.log(0).Count("ignored while Disconnected"), 3);
    ASSERT_TRUE(worlds.Connect(0));
    ASSERT_TRUE(client.JoinRandomRoom());
    EXPECT_FALSE(client.CreateRoom("x", {}));  // one request at a time
}

TEST(Connection, PingIsTheRoundTripToTheService) {
    Server::LinkConditions slow;
    // The unit is microseconds: 50'000 is 50 ms for one direction.
    slow.delay = Server::Time(50'000);
    ClientWorlds worlds({.clients = 1, .conditions = slow});
    ASSERT_TRUE(worlds.Connect(0));
    worlds.Step(180);
    // Two 50 ms legs, plus up to a frame at each end.
    EXPECT_GE(worlds.client(0).GetPing(), 100);
    EXPECT_LE(worlds.client(0).GetPing(), 140);
}

TEST(Connection, ANicknameSetLaterReachesTheRoom) {
    ClientWorlds worlds({.clients = 2});
    worlds.client(1).SetNickName("Ann");
    ASSERT_TRUE(worlds.JoinOneRoom());
    EXPECT_EQ(worlds.client(0).GetPlayer(2)->nickName(), "Ann");
    worlds.client(1).SetNickName("Bea");
    // The client's own copy changes at once; the other client sees the new name after it has
    // travelled through the service.
    EXPECT_EQ(worlds.client(1).LocalPlayer()->nickName(), "Bea");
    ASSERT_TRUE(worlds.RunUntil([&] { return worlds.client(0).GetPlayer(2)->nickName() == "Bea"; }));
}

TEST(Connection, ARefusedHelloEndsTheConnection) {
    Server::ServiceSettings settings;
    settings.maxPeers = 1;
    ClientWorlds worlds({.clients = 2, .settings = settings});
    Listener& second = AddListener(worlds.world(1));
    ASSERT_TRUE(worlds.Connect(0));
    worlds.client(1).ConnectUsingSettings();
    // Waits for any event at all, so a wrong one fails the comparison below instead of running
    // into the wait's limit.
    ASSERT_TRUE(worlds.RunUntil([&] { return !second.events.empty(); }));
    EXPECT_EQ(second.events, NetTest::Events{"disconnected server closed"});
    EXPECT_EQ(worlds.client(1).state(), Net::ClientState::Disconnected);
    EXPECT_TRUE(worlds.log(1).Contains("ERROR_SERVER_FULL", Engine::LogLevel::Error));
}

}  // namespace

namespace {

TEST(Connection, ARoomRequestLostToARateLimitCountsAsFailed) {
    Server::ServiceSettings settings;
    settings.messagesPerSecond = 5;
    settings.messageBurst = 5;
    ClientWorlds worlds({.clients = 1, .settings = settings});
    Listener& listener = AddListener(worlds.world(0));
    ASSERT_TRUE(worlds.Connect(0));
    worlds.Step(120);  // the bucket refills
    // Eight name changes against a burst of five empty the bucket, so the join request behind them
    // is lost. The client must then report a failure instead of waiting for an answer that will
    // not come.
    for (int i = 0; i < 8; ++i) worlds.client(0).SetNickName("n" + std::to_string(i));
    worlds.client(0).JoinRandomRoom();
    ASSERT_TRUE(worlds.RunUntil([&] { return listener.Heard("random failed 5"); }));
    EXPECT_TRUE(worlds.client(0).IsConnectedAndReady());
}

// A service played by the test: it hands the client whatever batches the test gives it.
class ScriptedService final : public Net::ClientTransport {
public:
    // Wraps one message in a batch with the next sequence number, from 1 on, and encodes it, so
    // the client has to decode real bytes.
    void Deliver(const Net::Wire::ServerMessage& m) {
        Net::Wire::ServerBatch batch;
        batch.set_sequence(++sequence_);
        *batch.add_messages() = m;
        DeliverBytes(Net::Wire::EncodeBatch(batch));
    }
    // Queues raw bytes until the next Poll and leaves the sequence count alone.
    void DeliverBytes(Net::Wire::Bytes bytes) { packets_.push_back({Net::Delivery::Reliable, std::move(bytes)}); }
    void Connect() override { state_ = Net::TransportState::Connected; }
    void Disconnect() override { state_ = Net::TransportState::Disconnected; }
    // Reports success and discards the data: nothing answers the client unless the test delivers
    // it.
    bool Send(std::span<const std::uint8_t>, Net::Delivery) override { return true; }
    void Flush() override {}
    // Appends to the caller's list and empties the queue, so a packet is handed out once.
    void Poll(std::vector<Net::ReceivedPacket>& received) override {
        for (auto& p : packets_) received.push_back(std::move(p));
        packets_.clear();
    }
    Net::TransportState State() const override { return state_; }
    Net::DisconnectCause Cause() const override { return Net::DisconnectCause::None; }

private:
    Net::TransportState state_ = Net::TransportState::Disconnected;
    std::vector<Net::ReceivedPacket> packets_;
    std::uint32_t sequence_ = 0;
};

// A client welcomed by a scripted service and asking to join "Hall", whose answer the test writes.
class JoiningClient : public ::testing::Test {
protected:
    // The order matters. The plain pointer is taken before the transport moves into the client,
    // since the unique_ptr is null afterwards. The first step lets the client notice the
    // connection, and the second lets it read the welcome, without which the join would be
    // refused.
    void SetUp() override {
        log.Attach(world.log(), true);
        auto owned = std::make_unique<ScriptedService>();
        service = owned.get();
        client.SetTransport(std::move(owned));
        ASSERT_TRUE(client.ConnectUsingSettings());
        world.Step(0.1f);
        Net::Wire::ServerMessage welcome;
        welcome.mutable_welcome()->set_protocol_version(Net::Wire::kProtocolVersion);
        service->Deliver(welcome);
        world.Step(0.1f);
        ASSERT_TRUE(client.JoinRoom("Hall"));
    }

    Engine::World world;
    TestSupport::LogCapture log;
    Net::NetworkClient& client = world.Local<Net::NetworkClient>();
    // Borrowed: the client owns the transport.
    ScriptedService* service = nullptr;
};

TEST_F(JoiningClient, ARoomEntryListingPlayersNumberedZeroOrBelowLeavesThemOut) {
    Net::Wire::ServerMessage entry;
    Net::Wire::JoinedRoom& joined = *entry.mutable_joined_room();
    joined.set_room_name("Hall");
    joined.set_actor(2);
    joined.set_master_actor(1);
    // The bad numbers sit between two good ones, so the client has to skip them and read on to
    // reach player 2, which is itself.
    for (std::int32_t actor : {1, 0, -3, 2}) joined.add_players()->set_actor(actor);
    service->Deliver(entry);
    world.Step(0.1f);

    ASSERT_TRUE(client.InRoom());
    std::vector<std::int32_t> actors;
    for (const Net::Player* p : client.PlayerList()) actors.push_back(p->actorNumber());
    EXPECT_EQ(actors, (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(log.Contains("player numbered -3 in the room entry left out"));
}

TEST_F(JoiningClient, UnreadableBatchesAreDroppedWithALogLineAndTheClientGoesOn) {
    // The first batch breaks off inside a view id; the second announces 0x40 = 64 bytes with one
    // byte left.
    service->DeliverBytes({0x08, 0x02, Net::Wire::BatchReader::kCall, 0xE9});
    service->DeliverBytes({0x08, 0x03, 0x1A, 0x40, 0x00});
    Net::Wire::ServerMessage entry;
    entry.mutable_joined_room()->set_actor(2);
    entry.mutable_joined_room()->set_master_actor(2);
    entry.mutable_joined_room()->add_players()->set_actor(2);
    // Queued last and read in the same step, so the client enters the room only if it gets past
    // both bad packets.
    service->Deliver(entry);
    world.Step(0.1f);

    EXPECT_TRUE(log.Contains("unreadable packet from the service dropped: the batch ends inside its view id"));
    EXPECT_TRUE(log.Contains("unreadable packet from the service dropped: an entry of 64 bytes where 1 are left"));
    EXPECT_TRUE(client.InRoom());
}

}  // namespace
