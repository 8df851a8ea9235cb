/*
 * Checks what runs on the world's clock: delayed and repeating calls, coroutines and their waits,
 * and the random streams. The fixture gives every timing test a world and one host component. Time
 * moves only through Step, so frame numbers and due times can be stated exactly. Invokes and
 * coroutines belong to the component that started them and end with it. The random tests need no
 * frames and compare generators or worlds built from the same or different seeds.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "Recorder.h"

namespace Engine::Testing {
namespace {

constexpr float kDt = 0.1f;

struct Host : Component {
    using Component::Component;
};

struct Fixture : ::testing::Test {
    World world;
    // Depends on the world above it being built first.
    Host& host = world.CreateObject("host").AddComponent<Host>();
    // Steps in whole frames until the game time reaches the given second. The small slack absorbs
    // rounding in the summed 0.1 steps, which could otherwise cost one frame too many.
    void StepUntil(float seconds) {
        while (world.time().time + 1e-4f < seconds) world.Step(kDt);
    }
};

TEST_F(Fixture, InvokeRunsAfterItsDelayAndCancelStopsIt) {
    int fired = 0, cancelled = 0;
    host.Invoke("Fire", 0.5f, [&] { ++fired; });
    host.Invoke("Never", 0.5f, [&] { ++cancelled; });
    EXPECT_TRUE(host.IsInvoking("Never"));
    // Cancels by name and leaves "Fire" alone, although both are due at the same time.
    host.CancelInvoke("Never");
    EXPECT_FALSE(host.IsInvoking("Never"));
    StepUntil(0.4f);
    EXPECT_EQ(fired, 0);
    StepUntil(0.5f);
    EXPECT_EQ(fired, 1);
    StepUntil(2.0f);
    // A plain Invoke fires once: after another 1.5 s the count is still 1.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(Fixture, InvokeRepeatingKeepsItsRhythm) {
    int fired = 0;
    host.InvokeRepeating("Tick", 0.2f, 0.3f, [&] { ++fired; });
    StepUntil(1.1f);  // 0.2, 0.5, 0.8, 1.1
    EXPECT_EQ(fired, 4);
}

TEST_F(Fixture, DestroyedOwnerCancelsItsOperations) {
    int fired = 0;
    host.Invoke("Fire", 0.2f, [&] { ++fired; });
    // The host is gone after this line, so nothing below may touch it. The callback must not run
    // either, though its due time passes.
    world.DestroyImmediate(host.gameObject());
    StepUntil(1.0f);
    EXPECT_EQ(fired, 0);
}

TEST_F(Fixture, TimeScaleSlowsGameTime) {
    world.time().timeScale = 0.5f;
    world.Step(kDt);
    // Half speed turns the 0.1 s step into 0.05 s of game time. The unscaled delta keeps the full
    // 0.1 s and the frame still counts as one.
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.05f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 0.1f);
    EXPECT_EQ(world.time().frameCount, 1);
}

// Both parameters are references kept across the waits, so the list and the world must outlive the
// routine.
Routine Sequence(std::vector<std::string>& out, World& w) {
    out.push_back("begin@" + std::to_string(w.time().frameCount));
    co_await NextFrame{};
    out.push_back("next@" + std::to_string(w.time().frameCount));
    co_await WaitForSeconds(0.25f);
    out.push_back("waited@" + std::to_string(w.time().frameCount));
    co_await WaitForEndOfFrame{};
    out.push_back("eof@" + std::to_string(w.time().frameCount));
}

TEST_F(Fixture, RoutineWaitsResumeAtTheRightFrames) {
    std::vector<std::string> out;
    host.StartCoroutine(Sequence(out, world));
    // StartCoroutine runs the body at once up to its first wait, before any frame has been
    // stepped.
    EXPECT_EQ(out, (std::vector<std::string>{"begin@0"}));
    for (int i = 0; i < 6; ++i) world.Step(kDt);
    // next frame is 1; 0.25 s after frame 1 (t=0.1) is reached at frame 4 (t=0.4 > 0.35).
    EXPECT_EQ(out, (std::vector<std::string>{"begin@0", "next@1", "waited@4", "eof@4"}));
}

Routine Forever(int& count) {
    for (;;) {
        ++count;
        co_await NextFrame{};
    }
}

TEST_F(Fixture, RoutinesStopWithTheirOwner) {
    int a = 0, b = 0;
    const RoutineId id = host.StartCoroutine(Forever(a));
    world.Step(kDt);
    host.StopCoroutine(id);
    world.Step(kDt);
    // One count from the start and one from the first step. The second step comes after the stop
    // and adds nothing.
    EXPECT_EQ(a, 2);
    host.StartCoroutine(Forever(b));
    // Switching the object off ends its routines, so b stays at the 1 it got on starting. The new
    // routine started after switching it on brings b to 2, and destroying the object ends that
    // one.
    host.gameObject().SetActive(false);
    world.Step(kDt);
    EXPECT_EQ(b, 1);
    host.gameObject().SetActive(true);
    host.StartCoroutine(Forever(b));
    world.DestroyImmediate(host.gameObject());
    world.Step(kDt);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(world.routines().count(), 0u);
}

Routine StopsItself(Host& h, int& count) {
    ++count;
    co_await NextFrame{};
    ++count;
    // Stops the routine that is running this very line. The body goes on to its next wait, and the
    // count after that wait is never reached.
    h.StopAllCoroutines();
    co_await NextFrame{};
    ++count;
}

Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
}

TEST_F(Fixture, RoutineThatStopsItselfOrThrowsEndsCleanly) {
    TestSupport::LogCapture log(world.log());
    int count = 0;
    host.StartCoroutine(StopsItself(host, count));
    // The throwing routine runs on another component, so stopping everything on the host does not
    // touch it.
    world.CreateObject("other").AddComponent<Host>().StartCoroutine(Throws());
    for (int i = 0; i < 3; ++i) world.Step(kDt);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(log.Contains("routine failed", LogLevel::Info));
    // Both the stopped and the thrown routine must be removed, not just left unresumed.
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST(Random, SameSeedSameSequenceAndRangeConventions) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Range(0, 3);
        EXPECT_EQ(x, b.Range(0, 3));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 3);
        // b has to draw wherever a does, even if the value is thrown away, or the two would fall
        // out of step and the comparison at the top of the loop would fail.
        differs |= c.Range(0, 1000) != a.Range(0, 1000);
        b.Range(0, 1000);
        const float f = a.Range(1.0f, 2.0f);
        b.Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    EXPECT_TRUE(differs);
    // An empty or reversed int range gives its first bound. The upper bound is otherwise left out,
    // while a float range may include it.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);
    EXPECT_EQ(a.Range(3.0f, 3.0f), 3.0f);
    // The width of this range does not fit in an int, so it must be worked out in a wider or
    // unsigned type.
    EXPECT_LT(a.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              std::numeric_limits<int>::max());
}

TEST(Random, WholeIntRangeIsCovered) {
    Random r(7);
    int seen[4] = {};
    // Range gives -2 to 1, and adding 2 turns that into the indexes 0 to 3. With 400 draws about
    // 100 fall on each, so more than 50 leaves room for chance.
    for (int i = 0; i < 400; ++i) ++seen[r.Range(-2, 2) + 2];
    for (int s : seen) EXPECT_GT(s, 50);
}

std::vector<std::uint32_t> Draws(Random& random, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(random.NextUInt());
    return out;
}

// A sound that draws more must not move what decides the match: the rules stream of a world is the
// same whatever the cosmetic stream gave out in between.
TEST(WorldRandom, CosmeticDrawsLeaveTheRulesStreamAlone) {
    World quiet({.seed = 5}), noisy({.seed = 5});
    for (int i = 0; i < 50; ++i) {
        // Between one and four extra draws, changing each round, so that a stream shared by both
        // would soon show a difference.
        Draws(noisy.cosmeticRandom(), 1 + i % 4);
        ASSERT_EQ(quiet.rulesRandom().NextUInt(), noisy.rulesRandom().NextUInt()) << i;
    }
    // And the other way round.
    World a({.seed = 5}), b({.seed = 5});
    Draws(b.rulesRandom(), 17);
    EXPECT_EQ(Draws(a.cosmeticRandom(), 20), Draws(b.cosmeticRandom(), 20));
}

TEST(WorldRandom, TheStreamsDifferAndComeBackWithTheSeed) {
    World world({.seed = 9});
    const auto rules = Draws(world.rulesRandom(), 8);
    const auto cosmetic = Draws(world.cosmeticRandom(), 8);
    EXPECT_NE(rules, cosmetic);
    World other({.seed = 10});
    // Seed 10 must give other rules numbers than seed 9 did.
    EXPECT_NE(Draws(other.rulesRandom(), 8), rules);
    // Seeding again restarts both streams. They are then read in the opposite order, which must
    // not matter since neither draws from the other.
    world.SeedRandom(9);
    EXPECT_EQ(Draws(world.cosmeticRandom(), 8), cosmetic);
    EXPECT_EQ(Draws(world.rulesRandom(), 8), rules);
}

}  // namespace
}  // namespace Engine::Testing
