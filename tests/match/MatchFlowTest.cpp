// The start rules around the wait, the late joiner, a second character of one player, the master
// hand-over during the round and the end of the round when no human is left.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/Character.h"
#include "characters/CharacterCalls.h"
#include "characters/CharacterSoul.h"
#include "foundation/GameUtil.h"
#include "match/MatchCalls.h"
#include "match/TeamDivision.h"
#include "match/ZuzidUrozMode.h"
#include "platform/net/NetworkView.h"
#include "tests/match/MatchRoom.h"

namespace {

// Time is counted in frames here: a limit of 8 * kSecond is 480 frames.
constexpr int kSecond = 60;

// Looks at client 0 after every single step, so a phase that is left for one frame only is noticed
// too. It returns at once in that case, with fewer frames run than asked for.
bool StaysWaiting(MatchRoom& room, int frames) {
    for (int f = 0; f < frames; ++f) {
        room.Step();
        if (room.phase(0) != GameState::WaitForPersons) return false;
    }
    return true;
}

// Frames from now until client i reads the enter-arena countdown.
std::int64_t FramesToEnterArena(MatchRoom& room, int i) {
    const std::int64_t from = room.worlds().frame();
    EXPECT_TRUE(room.RunUntil([&] { return room.phase(i) == GameState::EnterArenaCountdown; }, 20 * kSecond));
    return room.worlds().frame() - from;
}

// The parameter carries the network conditions, so each test of this suite runs once for every
// link case. The frame bounds widen by extraFrames, which is derived from the same conditions.
class StartWaitTest : public ::testing::TestWithParam<TestSupport::LinkCase> {};

TEST_P(StartWaitTest, AFifthPlayerRestartsTheWait) {
    MatchRoom room(5, 1, GetParam().conditions);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(room.Join(i));
    // Half of the eight seconds pass before the fifth player comes. A wait that was not restarted
    // would end about 240 frames after that, far below the lower bound of 470 frames that is
    // checked for an ideal link.
    ASSERT_TRUE(StaysWaiting(room, 4 * kSecond));
    ASSERT_TRUE(room.Join(4));
    const std::int64_t wait = FramesToEnterArena(room, 0);
    EXPECT_GE(wait, 8 * kSecond - 10 - room.extraFrames());  // counted from the fifth's arrival
    EXPECT_LE(wait, 8 * kSecond + 6 + room.extraFrames());
}

TEST_P(StartWaitTest, FewerThanFourCancelTheWaitAndAFourthStartsItAgain) {
    MatchRoom room(5, 1, GetParam().conditions);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(room.Join(i));
    ASSERT_TRUE(StaysWaiting(room, 4 * kSecond));
    // Three players are left, one fewer than the wait needs.
    room.worlds().Close(3);
    // Ten seconds are longer than a whole wait, so one that kept running in spite of the leaver
    // would end within this span and fail the check.
    ASSERT_TRUE(StaysWaiting(room, 10 * kSecond));
    EXPECT_TRUE(room.worlds().log(0).Contains("start wait cancelled", Engine::LogLevel::Info));
    ASSERT_TRUE(room.Join(4));
    // The new wait has its full length again: the four seconds spent before the cancellation are
    // not credited.
    const std::int64_t wait = FramesToEnterArena(room, 0);
    EXPECT_GE(wait, 8 * kSecond - 10 - room.extraFrames());
    EXPECT_LE(wait, 8 * kSecond + 6 + room.extraFrames());
}

TEST_P(StartWaitTest, ThreePlayersStartNothingAndAClosedRoomReopens) {
    MatchRoom room(3, 1, GetParam().conditions);
    ASSERT_TRUE(room.JoinAll());
    // A client closes the room by hand while too few players are in it. After the relay another
    // client must see it open again, or no fourth player could come in.
    room.client(0).SetRoomOpen(false);
    room.Relay();
    EXPECT_TRUE(room.client(1).CurrentRoom()->isOpen());
    EXPECT_TRUE(StaysWaiting(room, 20 * kSecond));
}

TEST(LateJoinerTest, AJoinerInALaterPhaseLeavesThePhaseAsItIs) {
    MatchRoom room(5);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(room.Join(i));
    ASSERT_TRUE(room.RunUntil([&] { return room.phase(0) == GameState::EnterArenaCountdown; }, 20 * kSecond));
    ASSERT_TRUE(room.Join(4));  // the room closes only at the countdown's first tick
    ASSERT_TRUE(room.RunUntil([&] { return room.worlds().log(4).Contains("refused"); }, kSecond));
    // The phase is checked on every frame, since a short fall back to the wait could be over again
    // by the end of the second.
    for (int f = 0; f < kSecond; ++f) {
        room.Step();
        ASSERT_NE(room.phase(0), GameState::WaitForPersons);
    }
    ASSERT_TRUE(room.RunUntilDivided());
    // The fifth player missed the wait but is still in the division, as its own client sees it.
    EXPECT_EQ(room.controller(4).Ghosts.size() + room.controller(4).Humans.size(), 5u);
}

TEST(LateCharacterTest, ACharacterThatArrivesAfterTheDivisionGetsItsRole) {
    MatchRoom room(4, 3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(room.Join(i));
    room.Step(30);  // the three characters are everywhere
    // The hold is set before client 3 joins, because joining is what creates its character. World
    // 1 then learns of the division first and of one character named in it only later.
    room.worlds().loopback().HoldNext(room.worlds().linkId(1), Server::LoopbackService::Kind::kObjectCreated);
    ASSERT_TRUE(room.Join(3));
    const std::int32_t late = room.actor(3);
    ASSERT_TRUE(room.RunUntilDivided());
    // Makes sure that the hold worked; otherwise the rest would test an ordinary arrival.
    ASSERT_EQ(room.In(1, [&] { return Qor::Character::Character::Find(late); }), nullptr);
    room.worlds().loopback().ReleaseHeld(room.worlds().linkId(1));
    room.Step(10);
    Qor::Character::Character* copy = room.In(1, [&] { return Qor::Character::Character::Find(late); });
    ASSERT_NE(copy, nullptr);
    // The division is stored by actor ID, so world 1 knows the role although the character was not
    // there when the division came.
    const auto role = room.In(1, [&] { return TeamDivision::Current().RoleOf(late); });
    ASSERT_TRUE(role);
    ASSERT_NE(copy->Soul, nullptr);
    EXPECT_EQ(copy->Soul->isHuman(), !role->isGhost);
    const auto& listed = role->isGhost ? room.controller(1).Ghosts : room.controller(1).Humans;
    // Compares pointers, so the list must hold this very copy and not just a character with the
    // same ID.
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const auto& c) { return c.Get() == copy; }));
}

TEST(SecondCharacterTest, ASecondCharacterOfOnePlayerIsRefusedAndTheDivisionListsEveryPlayerOnce) {
    using Qor::Character::Character;
    MatchRoom room(4, 9);
    ASSERT_TRUE(room.JoinAll());
    room.Step(30);
    const std::int32_t twice = room.actor(2);
    room.In(2, [&] {
        // As a forged client would, past the match controller; the controller itself makes no second.
        room.client(2).Instantiate(ZuzidUrozManager::CharacterTemplate, Engine::Vector3(0.0f),
                                   Engine::kIdentityRotation);
        room.controller(2).InitPlayer();
    });
    room.Step(10);
    for (int w = 0; w < room.size(); ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        room.In(w, [&] {
            // The character list and the objects of the world are counted separately: a refused
            // character could be missing from the list and still stand in the scene.
            EXPECT_EQ(Character::Characters().size(), 4u);
            EXPECT_EQ(std::count_if(Character::Characters().begin(), Character::Characters().end(),
                                    [&](const Character* c) { return c->ID() == twice; }),
                      1);
            EXPECT_EQ(room.world(w).FindObjectsOfType<Character>().size(), 4u);  // the second one is gone
        });
    }
    ASSERT_TRUE(room.RunUntilDivided());
    room.Step(3 * kSecond);
    for (int w = 0; w < room.size(); ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        // A division that names a player twice is refused by its receivers, so a count of zero
        // shows that the second character did not get into it.
        EXPECT_EQ(room.client(w).refusals().Count(MatchCalls::DivideTeam.name), 0);
        const TeamDivision& division = room.world(w).Local<TeamDivision>();
        for (int i = 0; i < room.size(); ++i) EXPECT_TRUE(division.RoleOf(room.actor(i))) << "client " << i;
        EXPECT_EQ(room.phase(w), GameState::RoundRunning);
        // Four players make one ghost and three humans.
        EXPECT_EQ(room.controller(w).Humans.size(), 3u);
    }
}

TEST(LongFrameTest, ALongFrameMovesACountdownOneStepAndTheClockCatchesUp) {
    MatchRoom room(4);
    ASSERT_TRUE(room.JoinAll());
    ASSERT_TRUE(room.RunUntil([&] { return room.phase(0) == GameState::EnterArenaCountdown; }, 20 * kSecond));
    room.Step(5);
    room.world(0).Step(3.5f);  // the master alone, one frame of three and a half seconds
    room.Step(10);
    // The long frame covers three whole seconds, yet it takes only a single step off the
    // countdown.
    EXPECT_EQ(room.In(0, [] { return Qor::Game::ZuzidUrozMode::EnterArenaCountdown(); }), 4);
    ASSERT_TRUE(room.RunUntilDivided());
    ZuzidUrozManager& controller = room.controller(1);
    const std::int32_t counted = controller.SelfGameRunningTimerInt;
    const float fraction = controller.SelfGameRunningTimerFloat;
    // One whole second is counted in this frame and the rest stays in the fraction: from 0.2 the
    // sum is 2.7, the counter rises by one and 1.7 is left.
    room.world(1).Step(2.5f);
    EXPECT_EQ(controller.SelfGameRunningTimerInt, counted + 1);
    EXPECT_FLOAT_EQ(controller.SelfGameRunningTimerFloat, fraction + 1.5f);
    // A frame without any length adds no time, but the rest is still above one second, so the
    // counter takes its next step.
    room.world(1).Step(0.0f);
    EXPECT_EQ(controller.SelfGameRunningTimerInt, counted + 2);
}

class HandOverTest : public ::testing::TestWithParam<TestSupport::LinkCase> {};

TEST_P(HandOverTest, ANewMasterKeepsTheNightScheduleOnItsOwnClock) {
    MatchRoom room(5, 11, GetParam().conditions);
    ASSERT_TRUE(room.JoinAll());
    ASSERT_TRUE(room.RunUntilDivided());
    ASSERT_TRUE(
        room.RunUntil([&] { return room.controller(1).SelfGameRunningTimerInt == 60; }, 70 * kSecond));
    // Client 0 is the master, so closing it in the middle of the round forces the hand-over.
    room.worlds().Close(0);
    // Master gives -1 as long as no open client holds the role, and that gap has to be waited out.
    ASSERT_TRUE(room.RunUntil([&] { return room.Master() > 0; }, kSecond + room.extraFrames()));
    const int master = room.Master();
    std::map<ZuzidUrozState, std::int32_t> stepAt;
    ASSERT_TRUE(room.RunUntil(
        [&] {
            // try_emplace keeps the first entry of each sub-phase, so the map holds the clock
            // value at which the new master was first seen in it, however many frames it stays
            // there.
            stepAt.try_emplace(room.subPhase(master), room.controller(master).SelfGameRunningTimerInt);
            return stepAt.count(ZuzidUrozState::DayBreak) > 0;
        },
        160 * kSecond));
    // The hand-over came at about 60, so both steps are made by the new master. A schedule started
    // afresh would put them later than 91 and 211. From 60 to 211 are 151 seconds, which the limit
    // of 160 above just covers.
    EXPECT_EQ(stepAt.at(ZuzidUrozState::ReleaseKey), 91);
    EXPECT_EQ(stepAt.at(ZuzidUrozState::DayBreak), 211);
    EXPECT_EQ(room.phase(master), GameState::RoundRunning);
}

class RoundEndTest : public ::testing::TestWithParam<TestSupport::LinkCase> {};

TEST_P(RoundEndTest, NoHumanAliveEndsTheRoundWithEveryGhostsWin) {
    MatchRoom room(8, 5, GetParam().conditions);
    ASSERT_TRUE(room.JoinAll());
    ASSERT_TRUE(room.RunUntilDivided());
    room.Step(3 * kSecond);
    // Every human reports its own death from its own client; IsGhost of controller i tells the
    // role of that client's player.
    for (int i = 0; i < room.size(); ++i)
        if (!room.controller(i).IsGhost)
            room.In(i, [&] {
                room.local(i)->networkView->Send(Qor::Character::CharacterCalls::PlayerDead,
                                                 Net::RpcTarget::All);
            });
    ASSERT_TRUE(room.RunUntilPhase(GameState::RoundOver, 3 * kSecond));
    room.Relay();
    for (int i = 0; i < room.size(); ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        const bool ghost = room.controller(i).IsGhost;
        EXPECT_EQ(room.controller(i).GetSurvivorNum(), 0);
        const auto& calls = room.window(i).calls;
        // Only wins are counted, so a human's window may show a loss and still give zero here.
        const auto results = std::count_if(calls.begin(), calls.end(), [](const auto& call) {
            return call.kind == MatchWindowRecorder::CallKind::Result && call.isWin;
        });
        EXPECT_EQ(results, ghost ? 1 : 0);
        // at throws for an ID without a result, so a ghost that was left out fails the test as
        // well as one listed with a loss.
        for (const auto& g : room.controller(i).Ghosts) EXPECT_TRUE(room.controller(i).results().at(g->ID()));
    }
    // Nothing runs in RoundOver: the clock stands.
    const std::int32_t counted = room.controller(1).SelfGameRunningTimerInt;
    room.Step(3 * kSecond);
    EXPECT_EQ(room.controller(1).SelfGameRunningTimerInt, counted);
}

INSTANTIATE_TEST_SUITE_P(Links, StartWaitTest, ::testing::ValuesIn(TestSupport::kLinkCases),
                         TestSupport::LinkCaseName);

INSTANTIATE_TEST_SUITE_P(Links, HandOverTest, ::testing::ValuesIn(TestSupport::kLinkCases),
                         TestSupport::LinkCaseName);

INSTANTIATE_TEST_SUITE_P(Links, RoundEndTest, ::testing::ValuesIn(TestSupport::kLinkCases),
                         TestSupport::LinkCaseName);

}  // namespace
