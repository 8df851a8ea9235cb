/*
 * Plays out a room of three peers against the service and checks which of them hear a view's
 * state, how often, and on which channel. Messages handed in with Send go out in a tick, after
 * which the tests read the peers' inboxes or the raw packets. The room is built anew for each
 * test, with a character that peer 1 owns, so peers 2 and 3 are its listeners. States replace one
 * another while reliable messages add up, so the counts matter as much as the contents.
 */
#include "tests/server/core/CoreTestBed.h"

namespace Server::Testing {
namespace {

using StateTest = CoreTestBed;

// The id follows the rule actor * 1000 + 1, which gives 1001 for actor 1.
constexpr int kCharacterOf1 = 1001;

class StateRoomTest : public CoreTestBed {
protected:
    void SetUp() override {
        Room(3);
        Send(1, {MakeCreateObject(kCharacterOf1)});
        Tick();
        // Setting up the room fills the inboxes too; emptying them lets the tests count from zero.
        ClearInboxes();
    }
};

TEST_F(StateRoomTest, OnlyTheNewestStateOfAViewGoesOutInATick) {
    Send(1, {MakeState(kCharacterOf1, {Int(1), Int(100)})}, Channel::Unreliable, 1);
    Send(1, {MakeState(kCharacterOf1, {Int(2), Int(75)})}, Channel::Unreliable, 2);
    Tick();
    const auto states = In(2).Of(ServerMessage::kStateUpdate);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].sender(), 0) << "the owner of the view goes without saying";
    EXPECT_EQ(SenderOf(states[0].sender(), kCharacterOf1), 1);
    // The second value is 75 from the newer batch, not 100: the first state was replaced before
    // the tick sent it.
    EXPECT_EQ(states[0].state_update().values(1).int_value(), 75);
    EXPECT_EQ(In(1).Count(ServerMessage::kStateUpdate), 0u);
}

TEST_F(StateRoomTest, AStaleUnreliableBatchIsDropped) {
    Send(1, {MakeState(kCharacterOf1, {Int(2)})}, Channel::Unreliable, 7);
    // Batch 6 arrives after batch 7 but is older by its number, so the value 2 has to survive.
    Send(1, {MakeState(kCharacterOf1, {Int(1)})}, Channel::Unreliable, 6);
    Tick();
    const auto states = In(3).Of(ServerMessage::kStateUpdate);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].state_update().values(0).int_value(), 2);
}

TEST_F(StateRoomTest, StateTravelsApartFromReliableMessages) {
    Send(1, {MakeCall(kCharacterOf1, "AnimatorTrigger", CALL_TARGET_ALL, {Text("Punch")})});
    Send(1, {MakeState(kCharacterOf1, {Int(3)})}, Channel::Unreliable, 1);
    Outbox out;
    // The service is ticked by hand because the packets' channels are needed here, so the clock
    // has to be moved by hand as well.
    now_ += service_.TickInterval();
    service_.Tick(now_, out);
    int reliable = 0;
    int unreliable = 0;
    for (const OutgoingPacket& packet : out.packets) {
        if (packet.peer == 2) {
            ++(packet.channel == Channel::Reliable ? reliable : unreliable);
        }
    }
    EXPECT_EQ(reliable, 1);
    EXPECT_EQ(unreliable, 1);
}

TEST_F(StateRoomTest, ASlicedTickFlushesItsShareOfTheClientsAndTheRestWait) {
    Send(1, {MakeState(kCharacterOf1, {Int(1)})}, Channel::Unreliable, 1);
    // Runs one slice at an unchanged time and returns the peers that got a packet, in sending
    // order.
    const auto flushed = [&](TickSlice slice) {
        Outbox out;
        service_.Tick(now_, out, slice);
        std::vector<PeerId> peers;
        for (const OutgoingPacket& packet : out.packets) {
            peers.push_back(packet.peer);
        }
        return peers;
    };
    EXPECT_EQ(flushed({.index = 0, .count = 2}), std::vector<PeerId>{2});
    Send(1, {MakeState(kCharacterOf1, {Int(2)})}, Channel::Unreliable, 2);
    // Peer 3 missed the first slice, so both states were waiting for it, yet it gets a single
    // packet. The last call, which finds nothing left for it, shows that this packet already
    // settled the newer state.
    EXPECT_EQ(flushed({.index = 1, .count = 2}), std::vector<PeerId>{3});
    EXPECT_EQ(flushed({.index = 0, .count = 2}), std::vector<PeerId>{2}) << "the newer state, for 2 only";
    EXPECT_TRUE(flushed({.index = 1, .count = 2}).empty());
}

TEST_F(StateRoomTest, OnlyTheControllerSendsAViewsState) {
    // One batch with three kinds of refusal: a view of another player, a scene view, and an id
    // that no object has. The refusals come back in the same order, so one bad message does not
    // stop those behind it.
    Send(2, {MakeState(kCharacterOf1, {Int(9)}), MakeState(5, {Int(1)}), MakeState(2999, {Int(1)})});
    Tick();
    const auto refused = In(2).Of(ServerMessage::kRefused);
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0].refused().code(), ERROR_NOT_OWNER);
    EXPECT_EQ(refused[1].refused().code(), ERROR_NOT_OWNER) << "scene views belong to the master";
    EXPECT_EQ(refused[2].refused().code(), ERROR_UNKNOWN_OBJECT);
    EXPECT_EQ(In(1).Count(ServerMessage::kStateUpdate) + In(3).Count(ServerMessage::kStateUpdate), 0u);
    Send(1, {MakeState(5, {Int(1)})});
    Tick();
    EXPECT_EQ(In(2).Count(ServerMessage::kStateUpdate), 1u);
}

TEST_F(StateRoomTest, EachClientGetsAtMostOnePacketPerChannelPerTick) {
    for (int i = 0; i < 50; ++i) {
        Send(1, {MakeCall(kCharacterOf1, "AnimatorTrigger"), MakeSetRoomProperties(Table({{"n", Int(i)}}))});
        Send(2, {MakeCall(kCharacterOf1, "RPC_DealtDamage")});
    }
    const auto packets = Tick();
    for (const PeerId peer : {1u, 2u, 3u}) {
        EXPECT_EQ(packets.at(peer), 1) << "peer " << peer;
    }
    // 50 calls from peer 1 and 50 from peer 2 make 100, all inside the single packet counted
    // above.
    EXPECT_EQ(In(3).Count(ServerMessage::kRemoteCall), 100u);
    EXPECT_TRUE(Tick().empty()) << "an idle tick sends nothing";
}

}  // namespace
}  // namespace Server::Testing

namespace Server::Testing {
namespace {

TEST_F(StateRoomTest, AJoinerGetsNoStateInTheTickOfItsSnapshot) {
    Welcomed(4);
    Send(4, {MakeJoinRandom()});
    Send(1, {MakeState(kCharacterOf1, {Int(1)})}, Channel::Unreliable, 1);
    const auto packets = Tick();
    EXPECT_EQ(packets.at(4), 1) << "the snapshot alone";
    EXPECT_EQ(In(2).Count(ServerMessage::kStateUpdate), 1u);
    Send(1, {MakeState(kCharacterOf1, {Int(2)})}, Channel::Unreliable, 2);
    Tick();
    EXPECT_EQ(In(4).Count(ServerMessage::kStateUpdate), 1u);
}

}  // namespace
}  // namespace Server::Testing
