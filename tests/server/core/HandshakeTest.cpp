/*
 * Follows a connection from its first packet until it is welcomed, refused or closed, and checks
 * how pings are answered. Most tests connect a peer, send a hello, tick, and read the answer from
 * the inbox; a refusal that ends the connection also puts the peer in closed_. Some tests call the
 * service directly instead, because they need the raw bytes of a packet, a tick of one slice, or a
 * reply before any tick.
 */
#include "tests/server/core/CoreTestBed.h"

namespace Server::Testing {
namespace {

using HandshakeTest = CoreTestBed;

TEST_F(HandshakeTest, HelloIsWelcomedWithTheProtocolVersion) {
    Connect(1);
    Send(1, {MakeHello()});
    Tick();
    const auto welcome = In(1).Of(ServerMessage::kWelcome);
    ASSERT_EQ(welcome.size(), 1u);
    EXPECT_EQ(welcome[0].welcome().protocol_version(), kProtocolVersion);
    EXPECT_EQ(welcome[0].welcome().tick_rate(), 20u);
}

TEST_F(HandshakeTest, AnotherProtocolVersionIsRefusedAndClosed) {
    Connect(1);
    ClientMessage hello = MakeHello();
    hello.mutable_hello()->set_protocol_version(kProtocolVersion + 1);
    Send(1, {hello});
    Tick();
    const auto refused = In(1).Of(ServerMessage::kHelloRefused);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].hello_refused().code(), ERROR_PROTOCOL_MISMATCH);
    EXPECT_EQ(closed_, std::vector<PeerId>{1});
    // The service has dropped the peer by itself; the test never calls Disconnect.
    EXPECT_EQ(service_.PeerCount(), 0u);
}

// Protocol 2's batches were plain Protocol Buffers messages: its Hello still reads, and the refusal
// reads as one of its batches.
TEST_F(HandshakeTest, AClientOfProtocol2IsToldInABatchItReads) {
    Connect(1);
    ClientBatch hello;
    hello.set_sequence(1);
    *hello.add_messages() = MakeHello();
    hello.mutable_messages(0)->mutable_hello()->set_protocol_version(2);
    // Encoded as a plain message and sent raw, because Send would pack it in the current batch
    // form.
    SendRaw(1, Encode(hello));
    // Ticked by hand to keep the packet's bytes, which must decode as an old ServerBatch.
    now_ += service_.TickInterval();
    Outbox out;
    service_.Tick(now_, out);
    ASSERT_EQ(out.packets.size(), 1u);
    ServerBatch answer;
    ASSERT_TRUE(Decode(out.packets[0].bytes, answer));
    ASSERT_EQ(answer.messages_size(), 1);
    EXPECT_EQ(answer.messages(0).hello_refused().code(), ERROR_PROTOCOL_MISMATCH);
    // The text holds the current version, so this line has to change whenever the protocol version
    // does.
    EXPECT_EQ(answer.messages(0).hello_refused().detail(), "protocol 2, this service speaks 3");
    EXPECT_EQ(out.closes, std::vector<PeerId>{1});
}

TEST_F(HandshakeTest, AnEmptyApplicationVersionIsRefused) {
    Connect(1);
    Send(1, {MakeHello("")});
    Tick();
    EXPECT_EQ(In(1).Count(ServerMessage::kHelloRefused), 1u);
    EXPECT_EQ(closed_.size(), 1u);
}

TEST_F(HandshakeTest, NothingButHelloComesFirstAndHelloComesOnce) {
    Connect(1);
    Send(1, {MakeJoinRandom()});
    Tick();
    EXPECT_EQ(In(1).LastRefusal(), ERROR_NOT_WELCOMED);
    // The first hello is still accepted after the refused join, and the second is refused with the
    // same code. Neither mistake closes the connection.
    Send(1, {MakeHello(), MakeHello()});
    Tick();
    EXPECT_EQ(In(1).Count(ServerMessage::kWelcome), 1u);
    EXPECT_EQ(In(1).LastRefusal(), ERROR_NOT_WELCOMED);
    EXPECT_TRUE(closed_.empty());
}

TEST_F(HandshakeTest, PingIsAnsweredWithoutWaitingForTheTick) {
    Welcomed(1);
    Send(1, {MakePing(1234)});
    Outbox out;
    service_.FlushUrgent(now_, out);
    ASSERT_EQ(out.packets.size(), 1u);
    In(1).Read(out.packets[0].bytes);
    const auto pong = In(1).Of(ServerMessage::kPong);
    ASSERT_EQ(pong.size(), 1u);
    EXPECT_EQ(pong[0].pong().client_stamp(), 1234u);
}

TEST_F(HandshakeTest, APongSentWithItsTickSliceWaitsForNoUrgentFlush) {
    // A busy server ticks a slice at every turn and never flushes the urgent replies alone: the
    // slice that sends a pong takes its client off the urgent list, which so stays bounded.
    Welcomed(1);
    for (std::uint64_t stamp = 0; stamp < 5; ++stamp) {
        Send(1, {MakePing(stamp)});
        Outbox out;
        // Peer 1 belongs to slice 1 of 2, so this tick leaves its pong waiting. Both ticks write
        // to the same outbox, so the single packet counted below also proves that slice 0 sent
        // nothing.
        service_.Tick(now_, out, TickSlice{0, 2});
        EXPECT_EQ(service_.UrgentCount(), 1u) << "another slice's tick keeps it waiting";
        service_.Tick(now_, out, TickSlice{1, 2});
        EXPECT_EQ(service_.UrgentCount(), 0u);
        ASSERT_EQ(out.packets.size(), 1u);
        In(1).Read(out.packets[0].bytes);
    }
    EXPECT_EQ(In(1).Count(ServerMessage::kPong), 5u);
}

TEST_F(HandshakeTest, AServiceAtItsPeerLimitRefusesNewConnections) {
    RoomService small(ServiceSettings{.maxPeers = 1}, std::make_shared<spdlog::logger>("small"));
    small.Connect(1, now_);
    small.Connect(2, now_);
    Outbox out;
    small.Tick(now_, out);
    ASSERT_EQ(out.packets.size(), 1u);
    // The packet comes from the other service; the bed's inbox is used here only to read it.
    In(2).Read(out.packets[0].bytes);
    ASSERT_EQ(In(2).Count(ServerMessage::kHelloRefused), 1u);
    EXPECT_EQ(In(2).Of(ServerMessage::kHelloRefused)[0].hello_refused().code(), ERROR_SERVER_FULL);
    EXPECT_EQ(out.closes, std::vector<PeerId>{2});
}

}  // namespace
}  // namespace Server::Testing

namespace Server::Testing {
namespace {

TEST_F(HandshakeTest, AConnectionThatNeverSaysHelloIsClosed) {
    Connect(1);
    // A second client that did say hello waits just as long and must stay connected.
    Welcomed(2);
    // At 20 ticks a second each tick moves the clock 50 ms, so the loop takes 10.05 seconds. Peer
    // 1 has waited one tick more, spent on welcoming peer 2.
    for (int tick = 0; tick < 201; ++tick) {  // a little over ten seconds
        Tick();
    }
    EXPECT_EQ(closed_, std::vector<PeerId>{1});
    EXPECT_EQ(In(1).Of(ServerMessage::kHelloRefused).at(0).hello_refused().code(), ERROR_NOT_WELCOMED);
    EXPECT_EQ(service_.PeerCount(), 1u);
}

}  // namespace
}  // namespace Server::Testing
