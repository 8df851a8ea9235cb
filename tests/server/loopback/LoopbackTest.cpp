#include "server/loopback/LoopbackService.h"
#include "tests/server/support/TransportTestClient.h"

#include <spdlog/logger.h>

#include <chrono>

namespace Server::Testing {
namespace {

using namespace std::chrono_literals;
using Net::Delivery;
using Net::DisconnectCause;
using Net::TransportState;

// A loopback service with test clients, stepped in 10 ms frames.
class LoopbackBed {
public:
    explicit LoopbackBed(LinkConditions conditions = {}, std::uint64_t seed = 7)
        : service_(LoopbackDesc{.seed = seed, .conditions = conditions,
                                .logger = std::make_shared<spdlog::logger>("loopback-test")}) {}

    TransportTestClient& AddClient() {
        clients_.push_back(std::make_unique<TransportTestClient>(service_.CreateLink()));
        return *clients_.back();
    }

    PeerId LinkOf(TransportTestClient& client) { return static_cast<LoopbackLink&>(client.Transport()).Id(); }

    // Moves time on by `dt` in 10 ms frames, polling every client each frame.
    void RunFor(Time dt) {
        const Time end = service_.Now() + dt;
        while (service_.Now() < end) {
            service_.Advance(std::min<Time>(10ms, end - service_.Now()));
            for (auto& client : clients_) {
                client->Poll();
            }
        }
    }

    // Runs frames until `done` holds, for at most `limit`; returns whether it held.
    template <typename Done>
    bool RunUntil(Done done, Time limit = 3s) {
        const Time end = service_.Now() + limit;
        while (!done() && service_.Now() < end) {
            RunFor(10ms);
        }
        return done();
    }

    TransportTestClient& Connected() {
        TransportTestClient& client = AddClient();
        client.Transport().Connect();
        EXPECT_EQ(client.State(), TransportState::Connecting);
        EXPECT_TRUE(RunUntil([&] { return client.State() == TransportState::Connected; }));
        return client;
    }

    TransportTestClient& InGameRoom(bool create) {
        TransportTestClient& client = Connected();
        client.Send({MakeHello(), create ? MakeCreateRoom() : MakeJoinRandom()});
        EXPECT_TRUE(RunUntil([&] { return client.inbox.Count(ServerMessage::kJoinedRoom) == 1; }));
        return client;
    }

    // Master sends 100 numbered calls and 100 numbered states; returns what the other client saw.
    std::pair<std::vector<int>, std::vector<int>> Exchange() {
        TransportTestClient& master = InGameRoom(true);
        master.Send({MakeCreateObject(1001)});
        TransportTestClient& other = InGameRoom(false);
        RunFor(1s);
        other.inbox.Clear();
        for (int i = 0; i < 100; ++i) {
            master.Send({MakeCall(1001, "n", CALL_TARGET_ALL, {Int(i)})});
            master.Send({MakeState(1001, {Int(i)})}, Delivery::Unreliable);
            RunFor(60ms);
        }
        RunFor(3s);
        std::vector<int> calls;
        for (const ServerMessage& m : other.inbox.Of(ServerMessage::kRemoteCall)) {
            calls.push_back(m.remote_call().args(0).int_value());
        }
        std::vector<int> states;
        for (const ServerMessage& m : other.inbox.Of(ServerMessage::kStateUpdate)) {
            states.push_back(m.state_update().values(0).int_value());
        }
        return {calls, states};
    }

    LoopbackService service_;
    std::vector<std::unique_ptr<TransportTestClient>> clients_;
};

class LoopbackTest : public ::testing::Test, public LoopbackBed {
protected:
    using LoopbackBed::LoopbackBed;
};

TEST_F(LoopbackTest, FifteenClientsMeetInOneRoom) {
    InGameRoom(true);
    for (int i = 1; i < 15; ++i) {
        InGameRoom(false);
    }
    EXPECT_EQ(service_.Service().RoomCount(), 1u);
    EXPECT_EQ(clients_.back()->inbox.Of(ServerMessage::kJoinedRoom)[0].joined_room().players_size(), 15);
    EXPECT_EQ(clients_.front()->inbox.Count(ServerMessage::kPlayerJoined), 14u);
    TransportTestClient& late = Connected();
    late.Send({MakeHello(), MakeJoinRandom()});
    RunFor(200ms);
    EXPECT_EQ(late.inbox.Of(ServerMessage::kRoomRequestFailed).size(), 1u) << "the room is full";
}

TEST_F(LoopbackTest, NothingMovesWithoutAdvance) {
    TransportTestClient& client = AddClient();
    client.Transport().Connect();
    EXPECT_EQ(client.State(), TransportState::Connecting);
    EXPECT_FALSE(client.Send({MakeHello()})) << "not connected yet";
    service_.Advance(0ms);
    EXPECT_EQ(client.State(), TransportState::Connected);
    client.Send({MakeHello()});
    EXPECT_EQ(client.Poll(), 0u);
    service_.Advance(49ms);
    EXPECT_EQ(client.Poll(), 0u) << "the service answers at its tick";
    service_.Advance(1ms);
    EXPECT_EQ(client.Poll(), 1u);
}

TEST_F(LoopbackTest, AHeldJoinReplyArrivesOnlyWhenReleased) {
    InGameRoom(true);
    TransportTestClient& joiner = Connected();
    service_.HoldNext(LinkOf(joiner), ServerMessage::kJoinedRoom);
    joiner.Send({MakeHello(), MakeJoinRandom()});
    RunFor(500ms);
    EXPECT_EQ(joiner.inbox.Count(ServerMessage::kWelcome), 1u);
    EXPECT_EQ(joiner.inbox.Count(ServerMessage::kJoinedRoom), 0u);
    EXPECT_EQ(clients_[0]->inbox.Count(ServerMessage::kPlayerJoined), 1u) << "the service did let it in";
    service_.ReleaseHeld(LinkOf(joiner));
    RunFor(10ms);
    EXPECT_EQ(joiner.inbox.Count(ServerMessage::kJoinedRoom), 1u);
}

TEST_F(LoopbackTest, ADroppedReplyNeverArrives) {
    TransportTestClient& client = Connected();
    service_.DropNext(LinkOf(client), ServerMessage::kRoomRequestFailed);
    client.Send({MakeHello(), MakeJoinRandom(), MakeJoinRandom()});
    RunFor(200ms);
    EXPECT_EQ(client.inbox.Count(ServerMessage::kRoomRequestFailed), 1u) << "only the first was dropped";
    EXPECT_EQ(client.inbox.Count(ServerMessage::kWelcome), 1u);
}

TEST_F(LoopbackTest, ADroppedConnectionIsATimeOutForTheClientAndALeaveForTheRoom) {
    TransportTestClient& master = InGameRoom(true);
    TransportTestClient& other = InGameRoom(false);
    service_.DropConnection(LinkOf(master));
    EXPECT_EQ(master.State(), TransportState::Disconnected);
    EXPECT_EQ(master.Transport().Cause(), DisconnectCause::Timeout);
    RunFor(100ms);
    EXPECT_EQ(other.inbox.Count(ServerMessage::kPlayerLeft), 1u);
    EXPECT_EQ(other.inbox.Of(ServerMessage::kMasterChanged).back().master_changed().master_actor(), 2);
}

TEST_F(LoopbackTest, ARefusedClientHearsWhyThenTheServiceCloses) {
    TransportTestClient& client = Connected();
    ClientMessage hello = MakeHello();
    hello.mutable_hello()->set_protocol_version(99);
    client.Send({hello});
    RunFor(200ms);
    EXPECT_EQ(client.inbox.Count(ServerMessage::kHelloRefused), 1u);
    EXPECT_EQ(client.State(), TransportState::Disconnected);
    EXPECT_EQ(client.Transport().Cause(), DisconnectCause::ServerClosed);
    EXPECT_EQ(service_.Service().PeerCount(), 0u);
}

TEST_F(LoopbackTest, ClosingALinkLeavesTheRoomAndReconnectingStartsAfresh) {
    TransportTestClient& master = InGameRoom(true);
    InGameRoom(false);
    clients_.pop_back();  // its link goes with it
    RunFor(100ms);
    EXPECT_EQ(master.inbox.Count(ServerMessage::kPlayerLeft), 1u);
    master.Transport().Disconnect();
    EXPECT_EQ(master.Transport().Cause(), DisconnectCause::ClientDisconnect);
    RunFor(100ms);
    EXPECT_EQ(service_.Service().RoomCount(), 0u);
    master.Transport().Connect();
    RunFor(20ms);
    master.Send({MakeHello(), MakeCreateRoom()});
    RunFor(100ms);
    EXPECT_EQ(master.inbox.Of(ServerMessage::kJoinedRoom).back().joined_room().actor(), 1);
}

class DelayedLoopbackTest : public LoopbackTest {
protected:
    DelayedLoopbackTest() : LoopbackTest(LinkConditions{.delay = 80ms}) {}
};

TEST_F(DelayedLoopbackTest, EveryPacketTakesTheDelayEachWay) {
    TransportTestClient& client = AddClient();
    client.Transport().Connect();
    RunFor(150ms);
    EXPECT_EQ(client.State(), TransportState::Connecting);
    RunFor(20ms);
    ASSERT_EQ(client.State(), TransportState::Connected);
    client.Send({MakeHello()});
    // 80 ms there, the next tick, 80 ms back.
    RunFor(150ms);
    EXPECT_EQ(client.inbox.Count(ServerMessage::kWelcome), 0u);
    RunFor(60ms);
    EXPECT_EQ(client.inbox.Count(ServerMessage::kWelcome), 1u);
}

const LinkConditions kLossy{.delay = 20ms, .jitter = 30ms, .loss = 0.3, .duplicate = 0.2};

class LossyLoopbackTest : public LoopbackTest {
protected:
    LossyLoopbackTest() : LoopbackTest(kLossy) {}};

TEST_F(LossyLoopbackTest, ReliableMessagesArriveOnceAndInOrderWhileStatesMayBeLost) {
    const auto [calls, states] = Exchange();
    std::vector<int> expected(100);
    for (int i = 0; i < 100; ++i) {
        expected[i] = i;
    }
    EXPECT_EQ(calls, expected);
    EXPECT_LT(states.size(), 90u) << "a lossy link loses states";
    EXPECT_GT(states.size(), 20u);
}

TEST_F(LossyLoopbackTest, TheSameSeedGivesTheSameRun) {
    LoopbackBed again(kLossy);
    const auto first = Exchange();
    const auto second = again.Exchange();
    EXPECT_EQ(first.second, second.second);
    LoopbackBed otherSeed(kLossy, 8);
    EXPECT_NE(first.second, otherSeed.Exchange().second);
}

}  // namespace
}  // namespace Server::Testing
