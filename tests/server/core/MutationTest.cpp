// A hostile client in a room and one not yet welcomed send a seeded stream of random bytes, cut and
// bit-flipped batches and well-formed messages they have no right to send. The service must not
// crash, must not let them change what belongs to others, and must keep serving the valid clients.
#include "tests/server/core/CoreTestBed.h"

#include <google/protobuf/stubs/logging.h>

#include <random>

namespace Server::Testing {
namespace {

// The checks at the end use these peer numbers as actor numbers too: master_actor 1 and owners 1
// and 2. The first three peers must therefore enter the room in this order.
constexpr PeerId kMaster = 1;
constexpr PeerId kPlayer = 2;
constexpr PeerId kAttacker = 3;
constexpr PeerId kOtherRoom = 4;
constexpr PeerId kStranger = 5;

class MutationTest : public CoreTestBed {
protected:
    // Generous rates, so that the messages reach the handlers instead of the rate limit.
    MutationTest() : CoreTestBed(ServiceSettings{.messagesPerSecond = 1 << 20, .messageBurst = 1 << 20}) {}

    void SetUp() override {
        // Protobuf reports every string that is not UTF-8; thousands of such lines say nothing here.
        previousLogHandler_ = google::protobuf::SetLogHandler(nullptr);
        Room(3);
        // The values 1, 2, 40 and 60 set here are read back at the end. The hostile messages try
        // to put 9, "x" and 0 in their place, so a write that got through would show.
        Send(kMaster,
             {MakeCreateObject(1001), MakeSetRoomProperties(Table({{"b1", Int(1)}, {"b12", Int(2)}})),
              MakeSetPlayerProperties(Table({{"c", Int(40)}}))});
        Send(kPlayer, {MakeCreateObject(2001), MakeSetPlayerProperties(Table({{"c", Int(60)}}))});
        // The pool in Hostile() asks for random rooms and for one named "crypt", never for
        // "vault", and this room is not visible, so its one member has no reason to hear from the
        // hostile peers.
        RoomOptions hidden = GameRoomOptions(1);
        hidden.set_visible(false);
        Welcomed(kOtherRoom);
        Send(kOtherRoom, {MakeCreateRoom(hidden, "vault")});
        Connect(kStranger);
        Tick();
        // The other room's inbox is not cleared again before the test expects it to be empty, so
        // whatever the setup sent there has to go now.
        ClearInboxes();
    }

    // The handler is global to the process; putting the old one back keeps the silence from
    // spreading to other tests in the same binary.
    void TearDown() override { google::protobuf::SetLogHandler(previousLogHandler_); }

    std::vector<ClientMessage> Hostile() const {
        Value huge;
        huge.set_string_value(std::string(100000, 'x'));
        ClientMessage nested = MakeCall(1001, "RPC_DivideTeam", CALL_TARGET_ALL);
        Value* deep = nested.mutable_remote_call()->add_args();
        // Each pass puts one more array inside the last value, 40 arrays in the end, with a value
        // of no kind innermost. A level costs two nested messages, so about 80 in all, which stays
        // under protobuf's default depth limit of 100 and is not turned away by a default parse.
        for (int i = 0; i < 40; ++i) {
            deep = deep->mutable_value_array()->add_values();
        }
        ClientMessage badTarget = MakeCall(1001, "RpcPickUp");
        badTarget.mutable_remote_call()->set_target(static_cast<CallTarget>(-3));
        ClientMessage stolenCreate = MakeCreateObject(3005);
        *stolenCreate.mutable_create_object()->add_data() = huge;
        // Keys b1 and b12, players 1 and 2 and views 1001 and 2001 are the things the test
        // compares at the end. The join, create, leave and hello entries can change the senders'
        // own standing between batches, so the other messages may be tried from inside and outside
        // a room. The last entry has no kind set.
        return {MakeSetRoomProperties(Table({{"b1", Int(9)}})),
                MakeSetRoomProperties(Table({{"b12", Text("x")}, {"free", Int(1)}})),
                MakeSetPlayerProperties(Table({{"c", Int(0)}}), 1),
                MakeSetPlayerProperties(Table({{"c", Int(0)}}), 2),
                MakeDestroyObject(1001),
                MakeDestroyObject(2001),
                MakeState(1001, {Int(7)}),
                MakeState(5, {Int(7)}),
                MakeCreateObject(1001),
                MakeCreateObject(2002, "Prefabs/Character", true),
                MakeCreateObject(3002, "Prefabs/DropItem/KeyProp", true),
                MakeCreateObject(3003),
                stolenCreate,
                MakeChangeMaster(3),
                MakeSetRoomFlags(false),
                MakeCall(1001, "RpcCheckPick", CALL_TARGET_MASTER_CLIENT, {Int(3), Int(1)}),
                MakeCall(3003, "RPC_LoadModel", CALL_TARGET_ALL_BUFFERED, {Text("Human_0")}),
                MakeCall(77777, "RpcUseDoor"),
                nested,
                badTarget,
                MakeJoinRandom(),
                MakeCreateRoom(),
                MakeJoinRoom("crypt"),
                MakeLeaveRoom(),
                MakeHello(),
                MakePing(5),
                ClientMessage{}};
    }

    // Draws one to four messages, repeats allowed, packs them into one batch and then damages it
    // in one of three ways or leaves it whole. The generator is shared by reference, so one more
    // or one fewer draw here changes all packets that follow.
    Bytes Mutated(std::mt19937& random, const std::vector<ClientMessage>& pool) {
        std::vector<ClientMessage> messages;
        const int count = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < count; ++i) {
            messages.push_back(pool[random() % pool.size()]);
        }
        Bytes packet = MakeBatch(messages, random());
        switch (random() % 4) {
            case 0: {  // random bytes
                // The batch is thrown away: the packet becomes 0 to 299 bytes long and each byte
                // is overwritten.
                packet.resize(random() % 300);
                for (std::uint8_t& byte : packet) {
                    byte = static_cast<std::uint8_t>(random());
                }
                break;
            }
            // The result is shorter than the batch by at least one byte: 50 bytes become 0 to 49.
            // The check for empty avoids a modulo by zero.
            case 1: packet.resize(packet.empty() ? 0 : random() % packet.size()); break;  // cut short
            case 2:  // flipped bits
                for (int flips = 1 + static_cast<int>(random() % 8); flips > 0 && !packet.empty(); --flips) {
                    // The shift gives a mask with a single bit, for example 3 gives 8, and the XOR
                    // toggles it. Hitting the same bit twice restores it, so a packet can also
                    // come out unchanged.
                    packet[random() % packet.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                }
                break;
            default: break;  // as built: well-formed but hostile
        }
        return packet;
    }

    google::protobuf::LogHandler* previousLogHandler_ = nullptr;
};

TEST_F(MutationTest, HostileTrafficChangesNothingOfOthersAndValidClientsAreStillServed) {
    // The seed is fixed, and the numbers are reduced with % instead of a standard distribution,
    // whose results may differ between libraries. A failing run can thus be repeated.
    std::mt19937 random(20240611);
    const std::vector<ClientMessage> pool = Hostile();
    for (int round = 0; round < 4000; ++round) {
        const PeerId from = random() % 3 == 0 ? kStranger : kAttacker;
        const Channel channel = random() % 2 == 0 ? Channel::Reliable : Channel::Unreliable;
        SendRaw(from, Mutated(random, pool), channel);
        if (round % 10 == 0) {
            Tick();  // every batch sent must read back (Inbox::Read checks)
            // A fatal failure inside a helper returns from that helper alone; this check is what
            // ends the loop.
            ASSERT_FALSE(HasFatalFailure());
            // The other room is left out here, so that its inbox still holds anything that leaked
            // into it during all 4000 rounds.
            In(kMaster).Clear();
            In(kPlayer).Clear();
            In(kAttacker).Clear();
            In(kStranger).Clear();
        }
    }
    // The last tick in the loop is at round 3990; this one covers the nine rounds after it.
    Tick();
    EXPECT_TRUE(In(kOtherRoom).messages.empty()) << "the other room heard nothing";

    // What belongs to others is as it was: look through a fresh joiner's eyes.
    Send(kAttacker, {MakeLeaveRoom()});
    Enter(6, true);
    const JoinedRoom joined = Joined(6);
    EXPECT_EQ(joined.master_actor(), 1);
    // Other keys are skipped, because players may write ordinary room properties and the hostile
    // traffic can rightly have left some behind.
    std::map<std::string, int> masterKeys;
    for (const Property& entry : joined.properties().entries()) {
        if (entry.key() == "b1" || entry.key() == "b12") {
            masterKeys[entry.key()] = entry.value().int_value();
        }
    }
    EXPECT_EQ(masterKeys, (std::map<std::string, int>{{"b1", 1}, {"b12", 2}}));
    ASSERT_GE(joined.players_size(), 2);
    EXPECT_EQ(joined.players(0).properties().entries(0).value().int_value(), 40);
    EXPECT_EQ(joined.players(1).properties().entries(0).value().int_value(), 60);
    std::vector<int> ownObjects;
    for (const NetworkObject& object : joined.objects()) {
        // Objects of other owners are ignored, since actor 3 may create views in its own block.
        // The exact list shows both that 1001 and 2001 survived the destroy messages and that
        // nothing was added in the name of actors 1 or 2.
        if (object.owner() == 1 || object.owner() == 2) {
            ownObjects.push_back(object.view_id());
        }
    }
    EXPECT_EQ(ownObjects, (std::vector{1001, 2001}));
    EXPECT_TRUE(joined.open());

    // The valid clients are still served.
    ClearInboxes();
    Send(kMaster, {MakeCall(1001, "AnimatorTrigger", CALL_TARGET_ALL, {Text("Punch")})});
    Send(kPlayer, {MakeSetPlayerProperties(Table({{"c", Int(61)}}))});
    Tick();
    EXPECT_EQ(In(kPlayer).Count(ServerMessage::kRemoteCall), 1u);
    EXPECT_EQ(In(kMaster).Count(ServerMessage::kPlayerPropertiesChanged), 1u);
    // Without this the test would also pass if the hostile packets were dropped before being
    // judged.
    EXPECT_GT(service_.Stats().messagesRefused, 1000u);
}

}  // namespace
}  // namespace Server::Testing
