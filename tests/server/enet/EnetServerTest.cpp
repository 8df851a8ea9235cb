// The room service over real UDP on 127.0.0.1: an ENet server on a free port, ENet clients, all
// pumped from this one thread.
#include "platform/net/transport/EnetClientTransport.h"
#include "server/enet/EnetServer.h"
#include "tests/server/support/TransportTestClient.h"

#include <spdlog/logger.h>

#include <chrono>
#include <thread>

namespace Server::Testing {
namespace {

using namespace std::chrono_literals;
using Net::TransportState;

class EnetServerTest : public ::testing::Test {
protected:
    EnetServerTest()
        : server_(EnetServerDesc{.bind = "127.0.0.1", .port = 0,
                                 .logger = std::make_shared<spdlog::logger>("enet-test")}) {}

    void SetUp() override { ASSERT_TRUE(server_.Start()); }

    TransportTestClient& AddClient(std::uint16_t port = 0) {
        Net::EnetClientDesc desc{.host = "127.0.0.1", .port = port != 0 ? port : server_.Port(),
                                 .connectTimeoutMs = 2000};
        clients_.push_back(
            std::make_unique<TransportTestClient>(std::make_unique<Net::EnetClientTransport>(desc)));
        return *clients_.back();
    }

    void Pump() {
        server_.Step(0ms);
        for (auto& client : clients_) {
            client->Poll();
        }
        std::this_thread::sleep_for(1ms);
    }

    template <typename Done>
    bool PumpUntil(Done done, std::chrono::milliseconds limit = 5000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            Pump();
        }
        return done();
    }

    TransportTestClient& InGameRoom(bool create) {
        TransportTestClient& client = AddClient();
        client.Transport().Connect();
        EXPECT_TRUE(PumpUntil([&] { return client.State() == TransportState::Connected; }));
        client.Send({MakeHello(), create ? MakeCreateRoom() : MakeJoinRandom()});
        EXPECT_TRUE(PumpUntil([&] { return client.inbox.Count(ServerMessage::kJoinedRoom) == 1; }));
        return client;
    }

    EnetServer server_;
    std::vector<std::unique_ptr<TransportTestClient>> clients_;
};

TEST_F(EnetServerTest, FifteenClientsMeetInOneRoomAndHearEachOther) {
    InGameRoom(true);
    for (int i = 1; i < 15; ++i) {
        InGameRoom(false);
    }
    EXPECT_EQ(server_.Service().RoomCount(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return clients_[0]->inbox.Count(ServerMessage::kPlayerJoined) == 14; }));
    EXPECT_EQ(clients_[14]->inbox.Of(ServerMessage::kJoinedRoom)[0].joined_room().actor(), 15);

    clients_[4]->Send({MakeCreateObject(5001)});
    clients_[4]->Send({MakeCall(5001, "RPC_LoadModel", CALL_TARGET_ALL_BUFFERED, {Text("Human_1")})});
    clients_[4]->Send({MakeState(5001, {Int(1), Int(100)})}, Net::Delivery::Unreliable);
    const auto heard = [&] {
        int count = 0;
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            count += i != 4 && clients_[i]->inbox.Count(ServerMessage::kRemoteCall) == 1;
        }
        return count == 14;
    };
    EXPECT_TRUE(PumpUntil(heard));
    EXPECT_EQ(clients_[4]->inbox.Count(ServerMessage::kRemoteCall), 0u);
    EXPECT_TRUE(PumpUntil([&] { return clients_[9]->inbox.Count(ServerMessage::kStateUpdate) == 1; }));
}

TEST_F(EnetServerTest, ALeavingClientIsToldToTheRoom) {
    TransportTestClient& master = InGameRoom(true);
    TransportTestClient& other = InGameRoom(false);
    master.Transport().Disconnect();
    EXPECT_TRUE(PumpUntil([&] { return other.inbox.Count(ServerMessage::kMasterChanged) == 1; }));
    EXPECT_EQ(other.inbox.Of(ServerMessage::kMasterChanged)[0].master_changed().master_actor(), 2);
    EXPECT_EQ(server_.Service().PeerCount(), 1u);
}

TEST_F(EnetServerTest, ARefusedClientHearsWhyAndIsClosed) {
    TransportTestClient& client = AddClient();
    client.Transport().Connect();
    ASSERT_TRUE(PumpUntil([&] { return client.State() == TransportState::Connected; }));
    ClientMessage hello = MakeHello();
    hello.mutable_hello()->set_protocol_version(0);
    client.Send({hello});
    EXPECT_TRUE(PumpUntil([&] { return client.State() == TransportState::Disconnected; }));
    EXPECT_EQ(client.inbox.Count(ServerMessage::kHelloRefused), 1u);
    EXPECT_EQ(client.Transport().Cause(), Net::DisconnectCause::ServerClosed);
}

TEST_F(EnetServerTest, AServerThatNeverAnswersMeansConnectFailed) {
    EnetServer other(EnetServerDesc{.bind = "127.0.0.1", .port = 0,
                                    .logger = std::make_shared<spdlog::logger>("silent")});
    ASSERT_TRUE(other.Start());
    const std::uint16_t silentPort = other.Port();  // bound, but never serviced
    Net::EnetClientTransport transport(Net::EnetClientDesc{.host = "127.0.0.1", .port = silentPort,
                                                           .connectTimeoutMs = 300});
    transport.Connect();
    std::vector<Net::ReceivedPacket> received;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (transport.State() == TransportState::Connecting && std::chrono::steady_clock::now() < end) {
        transport.Poll(received);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(transport.State(), TransportState::Disconnected);
    EXPECT_EQ(transport.Cause(), Net::DisconnectCause::ConnectFailed);
}

}  // namespace
}  // namespace Server::Testing
