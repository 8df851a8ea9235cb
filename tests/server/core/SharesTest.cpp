// What one player may put into a room: its share of the room's properties, objects, buffered calls
// and bytes, and the master-only keys that stay writable however full the rest is.
#include "tests/server/core/CoreTestBed.h"

#include <functional>

namespace Server::Testing {
namespace {

class SharesTest : public CoreTestBed {
protected:
    // The limits are small and chosen so that players can reach both kinds. Three players with 16
    // properties each would need 48 and meet the room's 40, and two with 4096 bytes each use up
    // its 8192. The high refusal rate keeps the many refusals provoked here from meeting a limit
    // of their own.
    SharesTest()
        : CoreTestBed(ServiceSettings{.maxRoomProperties = 40,
                                      .maxObjectsPerRoom = 8,
                                      .maxBufferedCallsPerRoom = 8,
                                      .maxRoomBytes = 8192,
                                      .maxRoomPropertiesPerPlayer = 16,
                                      .maxObjectsPerPlayer = 2,
                                      .maxBufferedCallsPerPlayer = 2,
                                      .maxRoomBytesPerPlayer = 4096,
                                      .maxMasterKeyBytes = 256,
                                      .refusalsPerSecond = 1000}) {}

    // Players 1..count (actors 1..count, 1 the master) in a new room; the last room's players leave.
    void NewRoom(int count, const RoomOptions& options = GameRoomOptions()) {
        // Must run before base_ and players_ change, since P() still has to name the peers of the
        // last room. Once they have left, the random joins below cannot land in that room. On the
        // first call players_ is 0 and nothing is sent.
        for (int player = 1; player <= players_; ++player) {
            Send(P(player), {MakeLeaveRoom()});
        }
        // Each room gets new peers, so no share or rate carries over from the last one. The step
        // of 100 leaves space for 99 players in a room.
        base_ += 100;
        players_ = count;
        Enter(P(1), false, options);
        for (int player = 2; player <= count; ++player) {
            Enter(P(player), true);
        }
        ClearInboxes();
    }
    // In the second room base_ is 200, so player 3 is peer 203.
    PeerId P(int player) const { return base_ + static_cast<PeerId>(player); }

    // The underscore keeps pairs apart that would otherwise give the same text: k1_11 and k11_1.
    static std::string Key(int player, int n) {
        return "k" + std::to_string(player) + "_" + std::to_string(n);
    }

    // `message` from `player`, one tick; the code it was refused with (ERROR_NONE: accepted).
    ErrorCode Try(int player, const ClientMessage& message) {
        // Cleared first, so that a refusal found afterwards belongs to this message and not to an
        // earlier one.
        ClearInboxes();
        Send(P(player), {message});
        Tick();
        return In(P(player)).LastRefusal();
    }

    // New room properties of `bytes` characters from `player` until one is refused.
    void Fill(int player, std::size_t bytes) {
        // The bound ends the loop if no limit ever takes hold, which is then reported as a
        // failure.
        for (int n = 0; n < 1000; ++n) {
            const Value value = Text(std::string(bytes, 'x'));
            // next_ is not reset between calls or rooms, so each write adds a new key instead of
            // overwriting one.
            if (Try(player, MakeSetRoomProperties(Table({{Key(player, next_++), value}}))) != ERROR_NONE) {
                return;
            }
        }
        ADD_FAILURE() << "player " << player << " was never refused";
    }

    PeerId base_ = 0;
    int players_ = 0;
    int next_ = 0;
};

TEST_F(SharesTest, TheMastersKeysStayWritableWhenThePlayersFillTheRoom) {
    // The sizes go down to fill the gaps: two values of 1500 fit into a share of 4096 bytes and a
    // third does not, then smaller ones use up what is left.
    const std::pair<const char*, std::vector<std::size_t>> floods[] = {
        {"many keys", {1}},
        {"large values", {1500, 100, 10, 1}},
    };
    for (const auto& [what, sizes] : floods) {
        SCOPED_TRACE(what);
        NewRoom(4);
        for (const int player : {2, 3, 4}) {
            for (const std::size_t size : sizes) {
                Fill(player, size);
            }
        }
        EXPECT_EQ(Try(4, MakeSetRoomProperties(Table({{Key(4, next_++), Int(1)}}))), ERROR_LIMIT_REACHED)
            << "the room is full";
        // Neither key has been written in this room yet, so the master is adding two entries to a
        // room that has just refused player 4 a single int.
        EXPECT_EQ(Try(1, MakeSetRoomProperties(Table({{"b1", Int(2)}, {"b12", Int(3)}}))), ERROR_NONE);
        EXPECT_EQ(In(P(2)).Count(ServerMessage::kRoomPropertiesChanged), 1u);
    }
}

TEST_F(SharesTest, OnePlayerTakesItsShareAndTheOthersStillAdd) {
    struct Case {
        const char* what;
        // View ids are made from n + 1, because n starts at 0 and the zero of a block is not a
        // valid id.
        std::function<ClientMessage(int, int)> make;  // the n-th addition of a player
        int share;
    };
    // The first three shares are the per-player settings. For bytes, two texts of 1500 make 3000,
    // and a third would make 4500 and pass the 4096.
    const Case cases[] = {
        {"room properties",
         [](int player, int n) { return MakeSetRoomProperties(Table({{Key(player, n), Int(n)}})); }, 16},
        {"objects", [](int player, int n) { return MakeCreateObject(ViewIdOf(player, n + 1)); }, 2},
        {"buffered calls", [](int, int) { return MakeCall(5, "m", CALL_TARGET_ALL_BUFFERED); }, 2},
        {"bytes",
         [](int player, int n) {
             return MakeSetPlayerProperties(Table({{Key(player, n), Text(std::string(1500, 'x'))}}));
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewRoom(3);
        for (int n = 0; n < c.share; ++n) {
            ASSERT_EQ(Try(2, c.make(2, n)), ERROR_NONE) << n;
        }
        // Player 2 is one past its share, while players 3 and 1 can still add, so it is the
        // player's share that is used up and not the room.
        EXPECT_EQ(Try(2, c.make(2, c.share)), ERROR_LIMIT_REACHED);
        EXPECT_EQ(Try(3, c.make(3, 0)), ERROR_NONE);
        EXPECT_EQ(Try(1, c.make(1, 0)), ERROR_NONE);
    }
}

TEST_F(SharesTest, WhatIsTakenAwayOrOverwrittenFreesTheShare) {
    NewRoom(3);
    for (int n = 0; n < 16; ++n) {
        ASSERT_EQ(Try(2, MakeSetRoomProperties(Table({{Key(2, n), Int(n)}}))), ERROR_NONE);
    }
    ASSERT_EQ(Try(2, MakeSetRoomProperties(Table({{Key(2, 16), Int(1)}}))), ERROR_LIMIT_REACHED);
    // The table is judged by its result: 16 keys less one plus one is 16 again, although an
    // addition alone was refused just before.
    EXPECT_EQ(Try(2, MakeSetRoomProperties(Table({{Key(2, 0), Value()}, {Key(2, 16), Int(1)}}))), ERROR_NONE)
        << "a removal and an addition in one write";
    EXPECT_EQ(Try(3, MakeSetRoomProperties(Table({{Key(2, 1), Int(9)}}))), ERROR_NONE);
    EXPECT_EQ(Try(2, MakeSetRoomProperties(Table({{Key(2, 17), Int(1)}}))), ERROR_NONE)
        << "the key player 3 overwrote counts for player 3 now";

    // From here player 2 uses up its two objects and its two buffered calls, both calls on the
    // first object. Destroying that object frees one object place and both calls at once.
    ASSERT_EQ(Try(2, MakeCreateObject(ViewIdOf(2, 1))), ERROR_NONE);
    ASSERT_EQ(Try(2, MakeCall(ViewIdOf(2, 1), "m", CALL_TARGET_ALL_BUFFERED)), ERROR_NONE);
    ASSERT_EQ(Try(2, MakeCall(ViewIdOf(2, 1), "m", CALL_TARGET_ALL_BUFFERED)), ERROR_NONE);
    ASSERT_EQ(Try(2, MakeCreateObject(ViewIdOf(2, 2))), ERROR_NONE);
    ASSERT_EQ(Try(2, MakeCreateObject(ViewIdOf(2, 3))), ERROR_LIMIT_REACHED);
    ASSERT_EQ(Try(2, MakeCall(5, "m", CALL_TARGET_ALL_BUFFERED)), ERROR_LIMIT_REACHED);
    EXPECT_EQ(Try(2, MakeDestroyObject(ViewIdOf(2, 1))), ERROR_NONE);
    EXPECT_EQ(Try(2, MakeCreateObject(ViewIdOf(2, 3))), ERROR_NONE) << "the destroyed object's place";
    EXPECT_EQ(Try(2, MakeCall(5, "m", CALL_TARGET_ALL_BUFFERED)), ERROR_NONE) << "its calls went with it";
}

TEST_F(SharesTest, TheMasterKeysHaveABudgetOfTheirOwn) {
    RoomOptions options = GameRoomOptions();
    MasterKey* any = options.add_master_keys();
    any->set_key("m");
    // With this type the key accepts text, so the size of its value can be varied.
    any->set_type(VALUE_TYPE_NONE);
    NewRoom(2, options);
    const auto write = [&](std::size_t bytes) {
        return Try(1, MakeSetRoomProperties(Table({{"m", Text(std::string(bytes, 'x'))}})));
    };
    EXPECT_EQ(write(300), ERROR_LIMIT_REACHED);
    EXPECT_EQ(write(200), ERROR_NONE);
    // If the old 200 characters still counted, 100 more would pass the budget of 256 and be
    // refused; the replaced value must be given back first.
    EXPECT_EQ(write(100), ERROR_NONE)
        << "a smaller value in place of a larger one";
}

}  // namespace
}  // namespace Server::Testing
