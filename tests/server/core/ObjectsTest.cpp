/*
 * Plays several clients against the service and checks what each of them is told about network
 * objects and remote calls. A test fills a room, sends messages, ticks the service and then reads
 * the inboxes, so a Tick has to come between a Send and the checks on it. Stored state is seen
 * through a late joiner, whose JoinedRoom snapshot lists the objects and buffered calls the room
 * still holds. Inboxes gather messages until they are cleared, which is why some counts cover a
 * whole test and others a single step.
 */
#include "tests/server/core/CoreTestBed.h"

namespace Server::Testing {
namespace {

using ObjectsTest = CoreTestBed;

// A player's view id is its actor number times 1000 plus a number from 1 up: 1002 is the second of
// actor 1, 2001 the first of actor 2. Small ids such as 5 and 7 stand for views of the scene.
constexpr int kCharacterOf1 = 1001;
constexpr int kCharacterOf2 = 2001;
constexpr int kPropOf1 = 1002;

TEST_F(ObjectsTest, ACreatedObjectReachesTheOthersWithItsOwner) {
    Room(3);
    ClientMessage create = MakeCreateObject(kCharacterOf1);
    *create.mutable_create_object()->add_data() = Text("Ann");
    *create.mutable_create_object()->add_data() = Int(3);
    create.mutable_create_object()->mutable_position()->set_x(2.5f);
    Send(1, {create});
    Tick();
    EXPECT_EQ(In(1).Count(ServerMessage::kObjectCreated), 0u) << "the creator has it already";
    for (const PeerId peer : {2u, 3u}) {
        const auto created = In(peer).Of(ServerMessage::kObjectCreated);
        // This has to be an ASSERT, because created[0] below would be out of range on an empty
        // list.
        ASSERT_EQ(created.size(), 1u);
        const NetworkObject& object = created[0].object_created().object();
        EXPECT_EQ(object.view_id(), kCharacterOf1);
        EXPECT_EQ(object.owner(), 1);
        EXPECT_EQ(object.creator(), 1);
        EXPECT_EQ(object.template_path(), "Prefabs/Character");
        // 2.5 has an exact binary form, so the float can be compared without a tolerance.
        EXPECT_EQ(object.position().x(), 2.5f);
        ASSERT_EQ(object.data_size(), 2);
        EXPECT_EQ(object.data(0).string_value(), "Ann");
    }
}

TEST_F(ObjectsTest, ViewIdsComeFromTheCreatorsOwnBlock) {
    Room(2);
    // This valid creation takes 1001, which the last case then tries to use again.
    Send(1, {MakeCreateObject(kCharacterOf1)});
    const std::pair<int, const char*> cases[] = {
        {kCharacterOf2, "another actor's block"}, {2000, "the block's zero"}, {5, "a scene view"},
        {-1001, "negative"}, {kCharacterOf1, "in use"}};
    for (const auto& [viewId, what] : cases) {
        SCOPED_TRACE(what);
        Send(1, {MakeCreateObject(viewId)});
        Tick();
        EXPECT_EQ(In(1).LastRefusal(), ERROR_VIEW_ID_INVALID);
    }
    // The count covers the whole test: the one message is the valid creation at the start, so none
    // of the five refused ones reached player 2.
    EXPECT_EQ(In(2).Count(ServerMessage::kObjectCreated), 1u);
}

TEST_F(ObjectsTest, OnlyTheMasterCreatesRoomObjects) {
    Room(2);
    // 2002 lies in player 2's own block, so the id gives no ground for refusal; the flag that asks
    // for a room object does.
    Send(2, {MakeCreateObject(2002, "Prefabs/DropItem/KeyProp", true)});
    Tick();
    EXPECT_EQ(In(2).LastRefusal(), ERROR_NOT_MASTER);
    EXPECT_EQ(In(1).Count(ServerMessage::kObjectCreated), 0u);
}

TEST_F(ObjectsTest, LeavingRemovesThePlayersObjectsButRoomObjectsSurvive) {
    Room(3);
    // Each object gets a buffered call of its own, so that the snapshot later shows which call
    // went with which object.
    Send(1, {MakeCreateObject(kCharacterOf1), MakeCreateObject(kPropOf1, "Prefabs/DropItem/KeyProp", true),
             MakeCall(kCharacterOf1, "RPC_LoadModel", CALL_TARGET_ALL_BUFFERED, {Text("Human_2")}),
             MakeCall(kPropOf1, "RpcOnDrop", CALL_TARGET_ALL_BUFFERED, {Int(1)})});
    Tick();
    ClearInboxes();
    service_.Disconnect(1, now_);
    Tick();
    const auto kinds = In(2).Kinds();
    // One destruction is told although player 1 created two objects. It comes before the news that
    // the player left, and the new master is named last.
    EXPECT_EQ(kinds, (std::vector{ServerMessage::kObjectDestroyed, ServerMessage::kPlayerLeft,
                                  ServerMessage::kMasterChanged}));
    EXPECT_EQ(In(2).messages[0].object_destroyed().view_id(), kCharacterOf1);
    Enter(4, true);
    const JoinedRoom joined = Joined(4);
    ASSERT_EQ(joined.objects_size(), 1);
    EXPECT_EQ(joined.objects(0).view_id(), kPropOf1);
    // Owner 0 marks an object that belongs to the room and not to a player.
    EXPECT_EQ(joined.objects(0).owner(), 0);
    ASSERT_EQ(joined.buffered_calls_size(), 1) << "the buffered call of the removed object went with it";
    EXPECT_EQ(In(4).MethodOf(joined.buffered_calls(0).call()), "RpcOnDrop");
    // The new master controls the room object.
    Send(2, {MakeDestroyObject(kPropOf1)});
    Tick();
    // Player 3 is asked because the one who destroys an object is not told of it. Its inbox still
    // holds the destruction of 1001 from before, hence the last entry and not the first.
    EXPECT_EQ(In(3).Of(ServerMessage::kObjectDestroyed).back().object_destroyed().view_id(), kPropOf1);
}

TEST_F(ObjectsTest, OnlyTheOwnerDestroysAPlayersObject) {
    Room(2);
    Send(1, {MakeCreateObject(kCharacterOf1)});
    // One view exists but is another player's, the other was not created at all. The refusals come
    // back in send order, which the indexes below rely on.
    Send(2, {MakeDestroyObject(kCharacterOf1), MakeDestroyObject(4242)});
    Tick();
    const auto refused = In(2).Of(ServerMessage::kRefused);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].refused().code(), ERROR_NOT_OWNER);
    EXPECT_EQ(refused[1].refused().code(), ERROR_UNKNOWN_OBJECT);
    Send(1, {MakeDestroyObject(kCharacterOf1)});
    Tick();
    EXPECT_EQ(In(2).Count(ServerMessage::kObjectDestroyed), 1u);
    EXPECT_EQ(In(1).Count(ServerMessage::kObjectDestroyed), 0u);
}

TEST_F(ObjectsTest, RemoteCallsReachTheirTargets) {
    Room(3);
    Send(1, {MakeCreateObject(kCharacterOf1)});
    Tick();
    ClearInboxes();
    struct Case {
        PeerId sender;
        CallTarget target;
        std::vector<PeerId> reached;
    };
    // A sender does not get its own call back, not even with CALL_TARGET_ALL: player 2 calling all
    // reaches 1 and 3. The exception is the last row, where the master calls the master client and
    // is reached itself.
    const Case cases[] = {
        {2, CALL_TARGET_ALL, {1, 3}},
        {2, CALL_TARGET_OTHERS, {1, 3}},
        {3, CALL_TARGET_ALL_BUFFERED, {1, 2}},
        {2, CALL_TARGET_MASTER_CLIENT, {1}},
        {1, CALL_TARGET_MASTER_CLIENT, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CallTarget_Name(c.target));
        Send(c.sender, {MakeCall(kCharacterOf1, "RPC_DealtDamage", c.target, {Int(25), Flag(false)})});
        Tick();
        for (const PeerId peer : {1u, 2u, 3u}) {
            const auto calls = In(peer).Of(ServerMessage::kRemoteCall);
            // Turns the list of reached peers into an expected count of one or zero, so a call
            // that arrives where it should not fails as well as one that is missing.
            const bool reached = std::find(c.reached.begin(), c.reached.end(), peer) != c.reached.end();
            ASSERT_EQ(calls.size(), reached ? 1u : 0u) << "peer " << peer;
            if (reached) {
                EXPECT_EQ(SenderOf(calls[0].sender(), kCharacterOf1), static_cast<int>(c.sender));
                // Player 1 owns view 1001, so its own call travels with sender 0, and SenderOf
                // gets the 1 back from the view id. A call by player 2 carries 2.
                EXPECT_EQ(calls[0].sender(), c.sender == 1 ? 0 : static_cast<int>(c.sender))
                    << "the owner of the view goes without saying";
                EXPECT_EQ(In(peer).MethodOf(calls[0].remote_call()), "RPC_DealtDamage");
                EXPECT_EQ(calls[0].remote_call().args(0).int_value(), 25);
            }
        }
        ClearInboxes();
    }
}

TEST_F(ObjectsTest, CallsToUnknownViewsOrWithBadTargetsAreRefused) {
    Room(2);
    ClientMessage badTarget = MakeCall(5, "RpcUseDoor");
    badTarget.mutable_remote_call()->set_target(static_cast<CallTarget>(17));
    // Each message has one fault: a view not created, view 0, a bad target and an empty method
    // name. The last two use view 5, which is accepted further down, so the view cannot be the
    // reason for their refusal.
    Send(1, {MakeCall(3001, "RPC_LoadModel"), MakeCall(0, "x"), badTarget, MakeCall(5, "")});
    // Sent after the four bad messages to show that their refusal does not stop the same sender
    // from being served.
    Send(1, {MakeCall(5, "RpcUseDoor", CALL_TARGET_ALL, {Flag(true)})});
    Tick();
    const auto refused = In(1).Of(ServerMessage::kRefused);
    ASSERT_EQ(refused.size(), 4u);
    EXPECT_EQ(refused[0].refused().code(), ERROR_UNKNOWN_OBJECT);
    EXPECT_EQ(refused[1].refused().code(), ERROR_UNKNOWN_OBJECT);
    EXPECT_EQ(refused[2].refused().code(), ERROR_MALFORMED);
    EXPECT_EQ(refused[3].refused().code(), ERROR_MALFORMED);
    // A refusal names the kind of the client message it answers, by its number in ClientMessage.
    EXPECT_EQ(refused[0].refused().message_kind(), static_cast<std::uint32_t>(ClientMessage::kRemoteCall));
    // A scene view (the door, 5) needs no creation.
    EXPECT_EQ(In(2).Count(ServerMessage::kRemoteCall), 1u);
}

TEST_F(ObjectsTest, AJoinerGetsTheWholeRoomFirstThenTheChanges) {
    Room(2);
    Send(1, {MakeSetRoomProperties(Table({{"b1", Int(1)}})), MakeCreateObject(kCharacterOf1)});
    Send(2, {MakeCreateObject(kCharacterOf2),
             MakeCall(kCharacterOf2, "RPC_LoadModel", CALL_TARGET_ALL_BUFFERED, {Text("Human_1")}),
             MakeCall(7, "Scene", CALL_TARGET_ALL_BUFFERED)});
    Tick();
    // No Tick separates the join from the two changes below, so a single Tick has to deliver the
    // snapshot and the changes in the right order.
    Welcomed(3);
    Send(3, {MakeJoinRandom()});
    // Changes made right after the join come after the snapshot.
    Send(1, {MakeSetRoomProperties(Table({{"b2", Int(5)}}))});
    Send(2, {MakeCall(kCharacterOf2, "AnimatorTrigger", CALL_TARGET_ALL, {Text("Punch")})});
    Tick();
    const auto kinds = In(3).Kinds();
    EXPECT_EQ(kinds, (std::vector{ServerMessage::kJoinedRoom, ServerMessage::kRoomPropertiesChanged,
                                  ServerMessage::kCallNamed, ServerMessage::kRemoteCall}));
    const JoinedRoom joined = In(3).messages[0].joined_room();
    EXPECT_EQ(joined.actor(), 3);
    EXPECT_EQ(joined.players_size(), 3);
    ASSERT_EQ(joined.objects_size(), 2);
    EXPECT_EQ(joined.objects(0).view_id(), kCharacterOf1);
    EXPECT_EQ(joined.objects(1).view_id(), kCharacterOf2);
    ASSERT_EQ(joined.buffered_calls_size(), 2);
    // The snapshot gives the real actor number although player 2 owns view 2001; a live call from
    // the owner would carry 0.
    EXPECT_EQ(joined.buffered_calls(0).sender(), 2);
    EXPECT_EQ(joined.buffered_calls(0).call().args(0).string_value(), "Human_1");
    EXPECT_EQ(joined.buffered_calls(1).call().view_id(), 7);
}

class OneBufferedCallTest : public CoreTestBed {
protected:
    // With a single place, the second buffered call already meets the limit; the other settings
    // keep their defaults.
    OneBufferedCallTest() : CoreTestBed(ServiceSettings{.maxBufferedCallsPerRoom = 1}) {}
};

TEST_F(OneBufferedCallTest, AFullBufferRefusesMoreBufferedCalls) {
    Room(2);
    Send(1, {MakeCall(5, "a", CALL_TARGET_ALL_BUFFERED), MakeCall(5, "b", CALL_TARGET_ALL_BUFFERED)});
    Tick();
    EXPECT_EQ(In(1).LastRefusal(), ERROR_LIMIT_REACHED);
    // The refused call "b" is not passed on live either: player 2 hears "a" and nothing else.
    EXPECT_EQ(In(2).Count(ServerMessage::kRemoteCall), 1u);
}

}  // namespace
}  // namespace Server::Testing
