#include <gtest/gtest.h>

#include "characters/Character.h"
#include "match/TeamDivision.h"
#include "match/ZuzidUrozMode.h"
#include "tests/match/MatchRoom.h"

namespace {

TEST(MatchSmoke, FourPlayersReachTheRound) {
    MatchRoom room(4);
    ASSERT_TRUE(room.JoinAll());
    ASSERT_TRUE(room.RunUntilPhase(GameState::RoundRunning, 60 * 30));
    room.Step(120);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(room.controller(i).Ghosts.size(), 1u) << i;
        EXPECT_EQ(room.controller(i).Humans.size(), 3u) << i;
        EXPECT_EQ(room.subPhase(i), ZuzidUrozState::Gamestart);
    }
}

}  // namespace
