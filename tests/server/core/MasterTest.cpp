/*
 * Checks who is master of a room and how the role moves. It passes to the lowest remaining actor
 * when the master leaves, or to a named player when the master hands it over; other attempts are
 * refused and the room hears nothing. Each test fills a room, acts, ticks once and compares the
 * inboxes.
 */
#include "tests/server/core/CoreTestBed.h"

namespace Server::Testing {
namespace {

using MasterTest = CoreTestBed;

TEST_F(MasterTest, WhenTheMasterLeavesTheLowestActorLeftBecomesMaster) {
    Room(3);
    service_.Disconnect(1, now_);
    Tick();
    for (const PeerId peer : {2u, 3u}) {
        const auto switched = In(peer).Of(ServerMessage::kMasterChanged);
        ASSERT_EQ(switched.size(), 1u);
        EXPECT_EQ(switched[0].master_changed().master_actor(), 2);
        // Sender 0 means the room itself made the change; a hand-over names the old master as
        // sender instead.
        EXPECT_EQ(switched[0].sender(), 0);
    }
    // The player left comes before the new master.
    const auto kinds = In(3).Kinds();
    EXPECT_EQ(kinds, (std::vector{ServerMessage::kPlayerLeft, ServerMessage::kMasterChanged}));
}

TEST_F(MasterTest, ANonMasterLeavingChangesNoMaster) {
    Room(3);
    service_.Disconnect(2, now_);
    Tick();
    EXPECT_EQ(In(3).Count(ServerMessage::kMasterChanged), 0u);
}

TEST_F(MasterTest, OnlyTheMasterHandsItsRoleOver) {
    Room(3);
    Send(2, {MakeChangeMaster(2)});
    Tick();
    EXPECT_EQ(In(2).LastRefusal(), ERROR_NOT_MASTER);
    EXPECT_EQ(In(1).Count(ServerMessage::kMasterChanged), 0u);
    EXPECT_EQ(In(3).messages.size(), 0u);

    Send(1, {MakeChangeMaster(3)});
    Tick();
    for (const PeerId peer : {1u, 2u, 3u}) {
        const auto switched = In(peer).Of(ServerMessage::kMasterChanged);
        ASSERT_EQ(switched.size(), 1u) << "peer " << peer;
        EXPECT_EQ(switched[0].master_changed().master_actor(), 3);
        EXPECT_EQ(switched[0].sender(), 1);
    }
    // The new master may now write master keys; the old one may not.
    Send(1, {MakeSetRoomProperties(Table({{"b1", Int(2)}}))});
    // Both write the same master key, so the single change that peer 2 sees must be the new
    // master's.
    Send(3, {MakeSetRoomProperties(Table({{"b1", Int(3)}}))});
    Tick();
    EXPECT_EQ(In(1).LastRefusal(), ERROR_NOT_MASTER);
    EXPECT_EQ(In(2).Of(ServerMessage::kRoomPropertiesChanged).size(), 1u);
}

TEST_F(MasterTest, HandOverToAnUnknownPlayerIsRefused) {
    Room(2);
    Send(1, {MakeChangeMaster(9)});
    Tick();
    EXPECT_EQ(In(1).LastRefusal(), ERROR_UNKNOWN_PLAYER);
    EXPECT_EQ(In(2).messages.size(), 0u);
}

TEST_F(MasterTest, AJoinerIsToldWhoIsMaster) {
    Room(2);
    Send(1, {MakeChangeMaster(2)});
    Tick();
    Enter(3, true);
    // Actor 1 is still in the room, so the role stays where it was handed and does not fall back
    // to the lowest actor when someone joins.
    EXPECT_EQ(Joined(3).master_actor(), 2);
}

}  // namespace
}  // namespace Server::Testing
