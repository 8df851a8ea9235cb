// The room service over real UDP on 127.0.0.1: an ENet server on a free port, ENet clients, all
// pumped from this one thread (or the server on threads of its own, with several I/O threads).
#include "platform/net/transport/EnetClientTransport.h"
#include "server/enet/EnetServer.h"
#include "tests/server/support/TransportTestClient.h"
#include "tests/support/ConnectFlood.h"
#include "tests/support/UnfinishedPacketClient.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <numeric>
#include <sstream>
#include <thread>

namespace Server::Testing {
namespace {

using namespace std::chrono_literals;
using Net::TransportState;

class EnetServerTest : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, so tests can run side by side; the number has to
    // be asked of server_.Port() after the start. The log goes to a string so that tests can
    // search it.
    explicit EnetServerTest(ServiceSettings settings = {}, std::function<Time()> clock = {}, int threads = 1)
        : server_(EnetServerDesc{
              .bind = "127.0.0.1",
              .port = 0,
              .settings = WithoutCpuWatch(settings),
              .logger = std::make_shared<spdlog::logger>(
                  "enet-test", std::make_shared<spdlog::sinks::ostream_sink_mt>(log_)),
              .clock = std::move(clock),
              .threads = threads}) {}

    // With several I/O threads the server runs on its own threads, as the program runs it.
    void SetUp() override {
        ASSERT_TRUE(server_.Start());
        // More than one gate means that the server has I/O threads and needs Run on a thread of
        // its own. With one gate Pump steps it instead.
        if (server_.GatePeerCounts().size() > 1) {
            runner_ = std::thread([this] { server_.Run(stop_); });
        }
    }

    void TearDown() override { StopServer(); }

    // May be called twice, by a test and again by TearDown: after the first join the thread is no
    // longer joinable. Without the join, destroying a running std::thread would end the program.
    void StopServer() {
        stop_.store(true);
        if (runner_.joinable()) {
            runner_.join();
        }
    }

    // The test's thread runs the clients beside the server: its CPU is not the server's load.
    static ServiceSettings WithoutCpuWatch(ServiceSettings settings) {
        settings.busyCpuPercent = 100;
        return settings;
    }

    // The client is made but not yet connected; the caller does that. The list holds pointers, so
    // the returned reference stays valid while later clients make the vector grow.
    TransportTestClient& AddClient(std::uint16_t port = 0) {
        Net::EnetClientDesc desc{.host = "127.0.0.1", .port = port != 0 ? port : server_.Port(),
                                 .connectTimeoutMs = 2000};
        clients_.push_back(
            std::make_unique<TransportTestClient>(std::make_unique<Net::EnetClientTransport>(desc)));
        return *clients_.back();
    }

    // A client that says Hello and then leaves packets unfinished; polled with the others.
    TestSupport::UnfinishedPacketClient& AddHolder() {
        holders_.push_back(
            std::make_unique<TestSupport::UnfinishedPacketClient>("127.0.0.1", server_.Port()));
        return *holders_.back();
    }

    void Pump() {
        // While runner_ is joinable the server is driven by that thread, and a Step from here
        // would put a second thread into it.
        if (!runner_.joinable()) {
            server_.Step(0ms);
        }
        for (auto& client : clients_) {
            client->Poll();
        }
        for (auto& holder : holders_) {
            holder->Poll();
        }
        // The short sleep leaves the server's threads and the sockets time to work, and keeps the
        // waiting loops from spinning.
        std::this_thread::sleep_for(1ms);
    }

    // The condition is never met, so the whole span passes. This suits checks that something does
    // not happen, where there is no event to wait for.
    void PumpFor(std::chrono::milliseconds span) {
        PumpUntil([] { return false; }, span);
    }

    // A newcomer from 127.0.0.1 connects and is welcomed within a second.
    bool NewcomerGetsIn() {
        // Failures come back as false instead of failing the test here, so the caller can attach
        // its own message. The client stays in the list and goes on being polled.
        TransportTestClient& client = AddClient();
        client.Transport().Connect();
        if (!PumpUntil([&] { return client.State() == TransportState::Connected; }, 1000ms)) {
            return false;
        }
        client.Send({MakeHello()});
        return PumpUntil([&] { return client.inbox.Count(ServerMessage::kWelcome) == 1; }, 1000ms);
    }

    template <typename Done>
    bool PumpUntil(Done done, std::chrono::milliseconds limit = 5000ms) {
        // The condition is tested before the first pump, so one that already holds costs no time,
        // and once more at the end, so a result that came with the last pump still counts. It must
        // therefore bear being called again after it was true.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            Pump();
        }
        return done();
    }

    TransportTestClient& InGameRoom(bool create) {
        TransportTestClient& client = AddClient();
        client.Transport().Connect();
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has to
        // return a client.
        EXPECT_TRUE(PumpUntil([&] { return client.State() == TransportState::Connected; }));
        client.Send({MakeHello(), create ? MakeCreateRoom() : MakeJoinRandom()});
        // Waiting for the join before returning fixes the order of the players: the client at
        // index i of the list becomes actor i + 1 when this is the only way in that a test uses.
        EXPECT_TRUE(PumpUntil([&] { return client.inbox.Count(ServerMessage::kJoinedRoom) == 1; }));
        return client;
    }

    // Declared before server_, whose logger writes into it: members are destroyed in reverse, so
    // the stream outlives the server.
    std::ostringstream log_;  // what the server logged
    EnetServer server_;
    std::atomic<bool> stop_{false};
    std::thread runner_;  // runs the server, when it has I/O threads
    std::vector<std::unique_ptr<TransportTestClient>> clients_;
    std::vector<std::unique_ptr<TestSupport::UnfinishedPacketClient>> holders_;
};

TEST_F(EnetServerTest, FifteenClientsMeetInOneRoomAndHearEachOther) {
    InGameRoom(true);
    for (int i = 1; i < 15; ++i) {
        InGameRoom(false);
    }
    EXPECT_EQ(server_.Service().RoomCount(), 1u);
    // The first client saw the 14 others come. The last one, at index 14, is therefore actor 15.
    ASSERT_TRUE(PumpUntil([&] { return clients_[0]->inbox.Count(ServerMessage::kPlayerJoined) == 14; }));
    EXPECT_EQ(clients_[14]->inbox.Of(ServerMessage::kJoinedRoom)[0].joined_room().actor(), 15);

    // Index 4 is actor 5, hence the view id 5001.
    clients_[4]->Send({MakeCreateObject(5001)});
    clients_[4]->Send({MakeCall(5001, "RPC_LoadModel", CALL_TARGET_ALL_BUFFERED, {Text("Human_1")})});
    clients_[4]->Send({MakeState(5001, {Int(1), Int(100)})}, Net::Delivery::Unreliable);
    const auto heard = [&] {
        int count = 0;
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            // Adds 1 for a listener that has exactly one call. The caller is left out, so 14 is
            // the full number, and a listener that got the call twice would keep the sum below it.
            count += i != 4 && clients_[i]->inbox.Count(ServerMessage::kRemoteCall) == 1;
        }
        return count == 14;
    };
    EXPECT_TRUE(PumpUntil(heard));
    // Checked once the other 14 have the call, so a zero here is not just a message still on its
    // way.
    EXPECT_EQ(clients_[4]->inbox.Count(ServerMessage::kRemoteCall), 0u);
    EXPECT_TRUE(PumpUntil([&] { return clients_[9]->inbox.Count(ServerMessage::kStateUpdate) == 1; }));
}

TEST_F(EnetServerTest, ALeavingClientIsToldToTheRoom) {
    TransportTestClient& master = InGameRoom(true);
    TransportTestClient& other = InGameRoom(false);
    master.Transport().Disconnect();
    EXPECT_TRUE(PumpUntil([&] { return other.inbox.Count(ServerMessage::kMasterChanged) == 1; }));
    // The remaining player joined second and so is actor 2, the only one left to become master.
    EXPECT_EQ(other.inbox.Of(ServerMessage::kMasterChanged)[0].master_changed().master_actor(), 2);
    EXPECT_EQ(server_.Service().PeerCount(), 1u);
}

TEST_F(EnetServerTest, ARefusedClientHearsWhyAndIsClosed) {
    TransportTestClient& client = AddClient();
    client.Transport().Connect();
    ASSERT_TRUE(PumpUntil([&] { return client.State() == TransportState::Connected; }));
    ClientMessage hello = MakeHello();
    // The refusal has to arrive before the connection closes, which is why the inbox is checked
    // after the disconnect. The cause tells a close by the server from a timeout.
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
    // The transport is polled directly, without Pump, as it is not in the list of clients. The 5 s
    // bound is far above the 300 ms timeout and only ends the loop if the state never changes.
    while (transport.State() == TransportState::Connecting && std::chrono::steady_clock::now() < end) {
        transport.Poll(received);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(transport.State(), TransportState::Disconnected);
    EXPECT_EQ(transport.Cause(), Net::DisconnectCause::ConnectFailed);
}

TEST_F(EnetServerTest, APacketLargerThanAClientMaySendStillGoesOutToIt) {
    TransportTestClient& master = InGameRoom(true);
    const std::size_t limit = static_cast<std::size_t>(server_.Service().Settings().maxPacketBytes);
    const std::string value(3000, 'x');
    // Each value goes out in a message of its own, under its own key, so that the room's
    // properties add up instead of replacing one another. With a limit of 10000, say, the loop
    // runs for 0, 3000, 6000 and 9000: four values, 12000 bytes together. The wait below then asks
    // for more than 10000 / 3000 = 3 changes, which is all four.
    for (std::size_t written = 0; written <= limit; written += value.size()) {
        master.Send({MakeSetRoomProperties(Table({{"k" + std::to_string(written), Text(value)}}))});
    }
    ASSERT_TRUE(PumpUntil(
        [&] { return master.inbox.Count(ServerMessage::kRoomPropertiesChanged) > limit / value.size(); }));
    // The joiner's snapshot carries the collected properties in one message, which is how it grows
    // past the limit.
    TransportTestClient& joiner = InGameRoom(false);
    EXPECT_GT(joiner.inbox.Of(ServerMessage::kJoinedRoom)[0].ByteSizeLong(), limit)
        << "the snapshot came whole";
}

// Every client has a source port of its own, so the kernel spreads them over the four sockets; the
// room thread still matches them all, by random join and by the room's name.
class IoThreadsTest : public EnetServerTest {
protected:
    // Four threads also make SetUp run the server beside the test, so Pump only polls the clients.
    IoThreadsTest() : EnetServerTest({}, {}, 4) {}
};

TEST_F(IoThreadsTest, ClientsOnEverySocketMeetInOneRoomAndHearEachOther) {
    constexpr std::size_t kPlayers = 10;
    InGameRoom(true);
    // One creator, eight random joiners (2 to 9) and the one below who joins by name make ten.
    for (std::size_t i = 2; i < kPlayers; ++i) {
        InGameRoom(false);
    }
    const std::string name = clients_[0]->inbox.Of(ServerMessage::kJoinedRoom)[0].joined_room().room_name();
    TransportTestClient& named = AddClient();
    named.Transport().Connect();
    ASSERT_TRUE(PumpUntil([&] { return named.State() == TransportState::Connected; }));
    named.Send({MakeHello(), MakeJoinRoom(name)});
    ASSERT_TRUE(PumpUntil([&] { return named.inbox.Count(ServerMessage::kJoinedRoom) == 1; }));
    ASSERT_TRUE(PumpUntil(
        [&] { return clients_[0]->inbox.Count(ServerMessage::kPlayerJoined) == kPlayers - 1; }));

    // Nine messages per client means one from every other player and none from itself; an echo of
    // its own would make ten.
    const auto everyoneHeard = [&](ServerMessage::KindCase kind) {
        return PumpUntil([&] {
            for (const auto& client : clients_) {
                if (client->inbox.Count(kind) != kPlayers - 1) {
                    return false;
                }
            }
            return true;
        });
    };
    // Takes the actor number from the join message: actor 3 gets view 3001. Views of different
    // players thus cannot collide.
    const auto viewOf = [](TransportTestClient& client) {
        return client.inbox.Of(ServerMessage::kJoinedRoom)[0].joined_room().actor() * 1000 + 1;
    };
    for (const auto& client : clients_) {
        const int view = viewOf(*client);
        // The object is created in the same batch as the call and ahead of it, so the view exists
        // when the call is handled.
        client->Send({MakeCreateObject(view), MakeCall(view, "RPC_LoadModel", CALL_TARGET_ALL, {Text("Human_1")})});
    }
    EXPECT_TRUE(everyoneHeard(ServerMessage::kRemoteCall));
    for (const auto& client : clients_) {
        // Sent after every call was heard, so the views are known to the room before their states
        // come by the unreliable way, which keeps no order with the reliable one.
        client->Send({MakeState(viewOf(*client), {Int(1), Int(100)})}, Net::Delivery::Unreliable);
    }
    EXPECT_TRUE(everyoneHeard(ServerMessage::kStateUpdate));

    // Joins the server's thread first, so the counts no longer move while they are read and added
    // up.
    StopServer();
    const std::vector<std::size_t> counts = server_.GatePeerCounts();
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::size_t{0}), kPlayers);
    // Which socket a client lands on is the kernel's choice, so no exact split can be expected. If
    // the ten were spread evenly and independently over four sockets, all would share one in 1 of
    // 4^9 = 262144 runs.
    EXPECT_GE(std::count_if(counts.begin(), counts.end(), [](std::size_t n) { return n > 0; }), 2)
        << "the clients came to more than one socket";
}

// One address's clients land on several sockets, and still hold no more than its limit (those past
// it on one socket get no answer from ENet and time out; those past it over all are dropped). They
// never say Hello: the Hello timeout is long enough not to close them.
class IoThreadsPerAddressTest : public EnetServerTest {
protected:
    IoThreadsPerAddressTest() : EnetServerTest({.maxPeersPerAddress = 3, .helloTimeoutMs = 10000}, {}, 4) {}
};

TEST_F(IoThreadsPerAddressTest, AnAddressHoldsItsLimitOverEverySocket) {
    constexpr std::size_t kClients = 12;
    for (std::size_t i = 0; i < kClients; ++i) {
        // All twelve start without a pump in between, so they compete for the three places
        // together.
        AddClient().Transport().Connect();
    }
    const auto count = [&](TransportState state) {
        return std::count_if(clients_.begin(), clients_.end(),
                             [&](const auto& client) { return client->State() == state; });
    };
    // Nine of twelve must fail. Those without an answer need their 2000 ms connect timeout, which
    // fits into the 5 s that PumpUntil waits.
    ASSERT_TRUE(PumpUntil([&] { return count(TransportState::Disconnected) == kClients - 3; }));
    PumpFor(200ms);
    EXPECT_EQ(count(TransportState::Connected), 3);
    // Frees the address's three places, whichever sockets they are on. A count that stayed behind
    // on one of them would keep the newcomer out.
    for (const auto& client : clients_) {
        if (client->State() == TransportState::Connected) {
            client->Transport().Disconnect();
        }
    }
    PumpFor(200ms);
    EXPECT_TRUE(NewcomerGetsIn()) << "the address's count went down with its connections";
}

// The guards of the host, each with limits small enough for a test.
class EnetGuardsTest : public EnetServerTest {
protected:
    explicit EnetGuardsTest(ServiceSettings settings) : EnetServerTest(settings) {}
};

class UnfinishedPacketsTest : public EnetGuardsTest {
protected:
    UnfinishedPacketsTest() : EnetGuardsTest({.maxWaitingBytes = 32 * 1024}) {}

    TestSupport::UnfinishedPacketClient& Welcomed() {
        TestSupport::UnfinishedPacketClient& holder = AddHolder();
        EXPECT_TRUE(PumpUntil([&] { return holder.Welcomed(); })) << "no Welcome";
        return holder;
    }
};

TEST_F(UnfinishedPacketsTest, AClientHoldingMoreThanItsLimitIsDisconnectedAndLogged) {
    TestSupport::UnfinishedPacketClient& holder = Welcomed();
    // Two packets are 24 KiB and within the 32 KiB limit; the third makes 36 KiB and crosses it.
    for (int i = 0; i < 3; ++i) {
        holder.SendUnfinished(12 * 1024);
    }
    ASSERT_TRUE(PumpUntil([&] { return holder.Gone(); }));
    EXPECT_NE(log_.str().find("bytes of unfinished packets"), std::string::npos) << log_.str();
    // The disconnect has to give back the memory of the unfinished packets as well as the peer.
    EXPECT_EQ(server_.HeldBytes(), 0u);
    EXPECT_EQ(server_.Service().PeerCount(), 0u);
}

TEST_F(UnfinishedPacketsTest, APacketLargerThanTheServiceTakesIsNeverAssembled) {
    TestSupport::UnfinishedPacketClient& holder = Welcomed();
    holder.SendUnfinished(16 * 1024);
    // The first packet is counted with its full 16 KiB although it stays unfinished, half of what
    // the client may hold.
    ASSERT_TRUE(PumpUntil([&] { return server_.HeldBytes() == 16 * 1024; }));
    // Had this 1 MiB been taken on, the client would be far over 32 KiB and disconnected. The
    // unchanged count and the live connection show that it was never held.
    holder.SendUnfinished(1024 * 1024);
    PumpFor(300ms);
    EXPECT_EQ(server_.HeldBytes(), 16 * 1024u);
    EXPECT_TRUE(holder.Connected()) << "holding less than its limit";
}

class OneAddressFloodTest : public EnetGuardsTest {
protected:
    OneAddressFloodTest() : EnetGuardsTest({.maxPeers = 64, .maxPeersPerAddress = 8}) {}
};

TEST_F(OneAddressFloodTest, TakesOnlyItsShareOfTheSlots) {
    // The flood has an address of its own, so the places it takes do not count against the
    // newcomer from 127.0.0.1.
    TestSupport::ConnectFlood flood("127.0.0.2");
    ASSERT_TRUE(flood.IsOpen());
    flood.Send("127.0.0.1", server_.Port(), 500);
    // The result is left unused: this waits 300 ms, or less if the flood fills all 64 places, and
    // the check below decides.
    PumpUntil([&] { return flood.Answered() >= 64; }, 300ms);
    EXPECT_EQ(flood.Answered(), 8u);
    EXPECT_TRUE(NewcomerGetsIn());
}

class HandshakeTimeoutTest : public EnetGuardsTest {
protected:
    // The limit per address is set well above maxPeers, so that the slots run out first and a
    // single address can fill them.
    HandshakeTimeoutTest()
        : EnetGuardsTest({.maxPeers = 8, .maxPeersPerAddress = 64, .handshakeTimeoutMs = 300}) {}
};

TEST_F(HandshakeTimeoutTest, UnansweredHandshakesGiveTheirSlotsBack) {
    // The refusal slots come on top of maxPeers and answer a connect request like the others, so
    // they must be filled too.
    constexpr std::size_t kSlots = 8 + EnetServer::kRefusalSlots;
    TestSupport::ConnectFlood flood("127.0.0.2");
    flood.Send("127.0.0.1", server_.Port(), kSlots);
    ASSERT_TRUE(PumpUntil([&] { return flood.Answered() == kSlots; }));
    flood.Send("127.0.0.1", server_.Port(), 8);
    // 100 ms stays below the 300 ms handshake timeout, so no slot should come free yet. The 400 ms
    // further down carry the wait past it.
    PumpFor(100ms);
    EXPECT_EQ(flood.Answered(), kSlots) << "every slot is taken";
    PumpFor(400ms);
    flood.Send("127.0.0.1", server_.Port(), 8);
    EXPECT_TRUE(PumpUntil([&] { return flood.Answered() == kSlots + 8; }, 1000ms));
}

class ManyAddressFloodTest : public EnetGuardsTest {
protected:
    // With a handshake timeout of 10 s no slot frees itself during the test, so room can come only
    // from the guard on unverified peers.
    ManyAddressFloodTest()
        : EnetGuardsTest({.maxPeers = 32, .handshakeTimeoutMs = 10000, .maxUnverifiedPeers = 16}) {}
};

TEST_F(ManyAddressFloodTest, TheOldestUnverifiedMakeRoomAndTheWelcomedStay) {
    for (int i = 0; i < 4; ++i) {
        InGameRoom(i == 0);
    }
    std::vector<std::unique_ptr<TestSupport::ConnectFlood>> floods;
    for (int i = 0; i < 20; ++i) {
        floods.push_back(std::make_unique<TestSupport::ConnectFlood>("127.0.0." + std::to_string(2 + i)));
        floods.back()->Send("127.0.0.1", server_.Port(), 3);
    }
    PumpFor(200ms);
    EXPECT_TRUE(NewcomerGetsIn());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(clients_[static_cast<std::size_t>(i)]->State(), TransportState::Connected) << i;
    }
    // The log line shows that the guard made the room, and not that the flood merely fell short of
    // filling the server.
    EXPECT_NE(log_.str().find("did not finish their handshake"), std::string::npos) << log_.str();
}

class FullServerTest : public EnetGuardsTest {
protected:
    FullServerTest() : EnetGuardsTest({.maxPeers = 2}) {}
};

TEST_F(FullServerTest, AClientPastTheLimitHearsTheServerIsFull) {
    InGameRoom(true);
    InGameRoom(false);
    TransportTestClient& late = AddClient();
    late.Transport().Connect();
    // The late client sends no Hello; connecting is enough to be told. A second of waiting keeps
    // this apart from a timeout.
    ASSERT_TRUE(PumpUntil([&] { return late.inbox.Count(ServerMessage::kHelloRefused) == 1; }, 1000ms));
    EXPECT_EQ(late.inbox.Of(ServerMessage::kHelloRefused)[0].hello_refused().code(), ERROR_SERVER_FULL);
    EXPECT_TRUE(PumpUntil([&] { return late.State() == TransportState::Disconnected; }));
    // The refused client does not count as a peer of the service, and those already in the room
    // keep their places.
    EXPECT_EQ(server_.Service().PeerCount(), 2u);
    EXPECT_EQ(clients_[0]->State(), TransportState::Connected);
}

// One tick a second, in ten slices: a refused newcomer waits up to a second for its slice to
// close it, while the guard, which looks once a tick, lets two connections be on their way in.
class RefusedBurstTest : public EnetGuardsTest {
protected:
    RefusedBurstTest() : EnetGuardsTest({.tickRate = 1, .maxPeers = 1, .maxUnverifiedPeers = 2}) {}
};

TEST_F(RefusedBurstTest, EveryNewcomerPastTheLimitHearsTheServerIsFull) {
    TransportTestClient& first = AddClient();
    first.Transport().Connect();
    ASSERT_TRUE(PumpUntil([&] { return first.State() == TransportState::Connected; }));
    first.Send({MakeHello()});
    ASSERT_TRUE(PumpUntil([&] { return first.inbox.Count(ServerMessage::kWelcome) == 1; }));
    // One at a time, 20 a second, each refused waiting for its slice: about ten wait for their close
    // at each look of the guard, which lets two be unverified.
    std::vector<TransportTestClient*> burst;
    for (int i = 0; i < 20; ++i) {
        TransportTestClient& client = AddClient();
        client.Transport().Connect();
        ASSERT_TRUE(PumpUntil([&] { return client.State() == TransportState::Connected; }));
        client.Send({MakeHello()});
        burst.push_back(&client);
        // Twenty pauses of 50 ms make at least one second, so the burst spans a whole tick with
        // its ten slices.
        PumpFor(50ms);
    }
    for (TransportTestClient* client : burst) {
        ASSERT_TRUE(PumpUntil([&] { return client->inbox.Count(ServerMessage::kHelloRefused) == 1; }))
            << "dropped without a word: " << log_.str();
        EXPECT_EQ(client->inbox.Of(ServerMessage::kHelloRefused)[0].hello_refused().code(), ERROR_SERVER_FULL);
    }
    // Those waiting to be closed must not be taken for unfinished handshakes, or the guard would
    // drop them before they hear the refusal.
    EXPECT_EQ(log_.str().find("did not finish their handshake"), std::string::npos) << log_.str();
    EXPECT_EQ(first.State(), TransportState::Connected);
}

// The server's clock runs with the real one, and jumps ahead when the test says so: the ticks
// it owes then run late.
class BusyServerTest : public EnetServerTest {
protected:
    // The base class gets this clock before start_ and skew_ are initialised, so it may be read
    // only once the fixture is complete, as it is from SetUp on.
    BusyServerTest()
        : EnetServerTest({}, [this] {
              return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now() - start_) + skew_;
          }) {}

    // The pump makes the server see this jump before the next one. Three calls thus give three
    // late ticks in a row, where adding the steps up would give one.
    void Jump(Time step) {
        skew_ += step;
        Pump();
    }

    // What the server answers a newcomer's Hello.
    ServerMessage::KindCase NewcomerHears() {
        TransportTestClient& client = AddClient();
        client.Transport().Connect();
        bool said = false;
        PumpUntil([&] {
            // The Hello is tried again until Send accepts it and then not repeated. The inbox is
            // watched all the while, since a refusal can come without waiting for the Hello.
            if (!said && client.State() == TransportState::Connected) {
                said = client.Send({MakeHello()});
            }
            return client.inbox.Count(ServerMessage::kWelcome) + client.inbox.Count(ServerMessage::kHelloRefused) > 0;
        });
        return client.inbox.Count(ServerMessage::kWelcome) > 0 ? ServerMessage::kWelcome
                                                               : ServerMessage::kHelloRefused;
    }

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    Time skew_{0};
};

TEST_F(BusyServerTest, LateTicksTurnNewcomersAwayUntilTheyCatchUp) {
    TransportTestClient& master = InGameRoom(true);
    Jump(200ms);  // one late tick alone is a pause, not a busy server
    PumpFor(100ms);
    EXPECT_EQ(NewcomerHears(), ServerMessage::kWelcome);
    for (int i = 0; i < 3; ++i) {
        Jump(200ms);  // ticks late, three in a row
    }
    EXPECT_EQ(NewcomerHears(), ServerMessage::kHelloRefused);
    // The two held are the master and the newcomer welcomed after the first jump; the refused one
    // is not among them.
    EXPECT_NE(log_.str().find("ms late: more connections than the 2 held"), std::string::npos) << log_.str();
    Jump(1000ms);  // the load has eased since
    PumpFor(100ms);
    EXPECT_EQ(NewcomerHears(), ServerMessage::kWelcome);
    // The cap turns newcomers away but leaves existing connections alone.
    EXPECT_EQ(master.State(), TransportState::Connected);
}

}  // namespace
}  // namespace Server::Testing
