/*
 * Steps a world in fixed frames of 0.25 s and checks when the start and end actions of ClockTimer
 * countdowns run. GetTimer finds or makes a countdown by transform and name, ResetTimer sets it
 * going, and world.Step counts it down until the first frame that leaves its time below zero. The
 * fixture ties both actions to counters, and FramesUntilEnd steps until the end counter rises, so
 * durations are checked as numbers of frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/ClockTimer.h"
#include "platform/core/World.h"

namespace {

// Frames of 0.25 s add up exactly, so "below zero" is tested at its edge.
constexpr float kFrame = 0.25f;
// Not a number and infinity would never count down below zero: the first compares false with
// everything, the second stays infinite when a frame is taken off.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class ClockTimerTest : public testing::Test {
protected:
    // Countdowns made here share the same two counters, so a test with several of them passes its
    // own actions where it must tell them apart.
    ClockTimer& Timer(const std::string& name, float defaultTime = 1.0f, bool defaultRes = false) {
        return ClockTimer::GetTimer(
            object.transform(), name, defaultTime, defaultRes, [this] { ++starts; }, [this] { ++ends; });
    }
    // Frames stepped until the end action has run once more, or -1 after `limit` frames.
    int FramesUntilEnd(int limit = 100) {
        // Measured against the count at the call, so the helper can be used again after an earlier
        // end.
        const int before = ends;
        for (int frame = 1; frame <= limit; ++frame) {
            world.Step(kFrame);
            if (ends > before) return frame;
        }
        return -1;
    }

    Engine::World world;
    Engine::GameObject& object = world.CreateObject("holder");
    int starts = 0;
    int ends = 0;
};

TEST_F(ClockTimerTest, TheSameNameFindsTheSameCountdown) {
    ClockTimer& first = Timer("BlindTime", 5.0f);
    int otherActions = 0;
    // The name is already taken, so the other default, the immediate start and the new actions are
    // all ignored: the time stays 5 and nothing starts.
    ClockTimer& again = ClockTimer::GetTimer(
        object.transform(), "BlindTime", 2.0f, true, [&] { ++otherActions; }, [&] { ++otherActions; });
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(again.StandTimer, 5.0f);
    EXPECT_FALSE(again.IsActice);

    EXPECT_NE(&Timer("blindtime"), &first);  // names compare exactly
    again.ResetTimer(0.0f);
    EXPECT_EQ(FramesUntilEnd(), 1);
    EXPECT_EQ(otherActions, 0);
    EXPECT_EQ(starts, 1);
}

struct DurationCase {
    const char* what;
    float defaultTime;
    float clockTime;
    int frames;  // frames of 0.25 s until the end action runs
};

class ClockTimerDurationTest : public ClockTimerTest, public testing::WithParamInterface<DurationCase> {};

TEST_P(ClockTimerDurationTest, RunsOutOnceTheRemainingTimeIsBelowZero) {
    const DurationCase c = GetParam();
    SCOPED_TRACE(c.what);
    ClockTimer& timer = Timer("FaintTimer", c.defaultTime);
    timer.ResetTimer(c.clockTime);
    EXPECT_TRUE(timer.IsActice);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(FramesUntilEnd(), c.frames);
    EXPECT_FALSE(timer.IsActice);
    EXPECT_EQ(ends, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Durations, ClockTimerDurationTest,
    testing::Values(DurationCase{"zero ends on the next frame", 1.0f, 0.0f, 1},
                    DurationCase{"exactly used up is not yet over", 1.0f, 0.5f, 3},
                    DurationCase{"minus one means the default", 1.0f, -1.0f, 5},
                    DurationCase{"the default of the countdown", 3.0f, -1.0f, 13},
                    DurationCase{"not a number means the default", 1.0f, kNaN, 5},
                    DurationCase{"infinity means the default", 1.0f, kInf, 5},
                    DurationCase{"minus infinity means the default", 1.0f, -kInf, 5},
                    DurationCase{"a default that is not a number becomes 1 s", kNaN, -1.0f, 5},
                    DurationCase{"an infinite default becomes 1 s", kInf, kNaN, 5}),
    [](const testing::TestParamInfo<DurationCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(ClockTimerTest, RestartingARunningCountdownOnlyMovesItsEnd) {
    ClockTimer& timer = Timer("BeHitTimer");
    timer.ResetTimer(0.5f);
    world.Step(kFrame);
    timer.ResetTimer(0.5f);
    world.Step(kFrame);
    timer.ResetTimer(0.5f);
    EXPECT_EQ(starts, 1);
    // The last restart put the full 0.5 s back, so three frames are needed again although two have
    // already passed.
    EXPECT_EQ(FramesUntilEnd(), 3);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(FramesUntilEnd(10), -1);
}

TEST_F(ClockTimerTest, AnEndActionMayStartTheCountdownAgain) {
    int rounds = 0;
    // Declared ahead of the call because the end action needs the countdown that GetTimer returns
    // only after it has been given that action.
    ClockTimer* timer = nullptr;
    timer = &ClockTimer::GetTimer(
        object.transform(), "FireEffect", 0.5f, false, [&] { ++starts; },
        [&] {
            ++ends;
            // Rounds 1 and 2 start the next one and round 3 does not, which gives three starts
            // with the one from outside.
            if (++rounds < 3) timer->ResetTimer(-1.0f);
        });
    timer->ResetTimer(-1.0f);
    for (int frame = 0; frame < 20; ++frame) world.Step(kFrame);
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(ends, 3);
    EXPECT_FALSE(timer->IsActice);
}

TEST_F(ClockTimerTest, StartingOnCreationRunsTheStartActionAtOnce) {
    ClockTimer& timer = Timer("Invisiavle", 0.5f, true);
    EXPECT_TRUE(timer.IsActice);
    EXPECT_EQ(timer.Timer, 0.5f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(FramesUntilEnd(), 3);
}

TEST_F(ClockTimerTest, CountdownsWithDifferentNamesRunIndependently) {
    int blindEnds = 0;
    ClockTimer& faint = Timer("FaintTimer");
    ClockTimer& blind =
        ClockTimer::GetTimer(object.transform(), "BlindTime", 0.25f, false, {}, [&] { ++blindEnds; });
    faint.ResetTimer(-1.0f);
    blind.ResetTimer(-1.0f);
    world.Step(kFrame);
    world.Step(kFrame);
    // 0.25 s is below zero on the second frame; the 1 s countdown has then used 2 of its 5 frames,
    // which leaves the 3 expected below.
    EXPECT_EQ(blindEnds, 1);
    EXPECT_TRUE(faint.IsActice);
    EXPECT_EQ(FramesUntilEnd(), 3);
    EXPECT_EQ(blindEnds, 1);
}

TEST_F(ClockTimerTest, ACountdownDestroyedWhileActiveNeverEnds) {
    Timer("AttackLock").ResetTimer(0.0f);
    Engine::GameObject& other = world.CreateObject("other");
    ClockTimer::GetTimer(other.transform(), "AttackLock", 0.0f, true, {}, [this] { ++ends; });

    // One countdown goes as a component, the other together with its object; at 0 s either would
    // have ended on the next frame.
    world.DestroyImmediate(*object.GetComponent<ClockTimer>());
    world.DestroyImmediate(other);
    EXPECT_EQ(FramesUntilEnd(4), -1);
}

TEST_F(ClockTimerTest, AStartActionMayDestroyItsOwnCountdown) {
    auto destroyOwn = [this] { world.DestroyImmediate(*object.GetComponent<ClockTimer>()); };
    ClockTimer& timer =
        ClockTimer::GetTimer(object.transform(), "DispleTimer", 0.5f, false, destroyOwn, [this] { ++ends; });
    timer.ResetTimer(-1.0f);
    // The reference `timer` is dead by now, since the start action ran inside ResetTimer, so the
    // test asks the object instead.
    EXPECT_EQ(object.GetComponent<ClockTimer>(), nullptr);
    EXPECT_EQ(FramesUntilEnd(4), -1);
}

TEST_F(ClockTimerTest, AnEndActionMayReplaceItself) {
    ClockTimer* timer = &Timer("VisiableLocker", 0.0f);
    // The action replaces the function that is running and then still uses its captures, so the
    // countdown must keep the old one alive until it returns. The first end adds 1 and the second
    // adds 10.
    timer->EndEvent = [&] {
        timer->EndEvent = [&] { ends += 10; };
        ++ends;
    };
    timer->ResetTimer(-1.0f);
    EXPECT_EQ(FramesUntilEnd(), 1);
    timer->ResetTimer(-1.0f);
    world.Step(kFrame);
    EXPECT_EQ(ends, 11);
}

}  // namespace
