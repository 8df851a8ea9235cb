// When tweens begin, how they progress and in which frame they complete.
#include <cmath>

#include "TweenFixture.h"

namespace Engine::Testing {
namespace {

TEST(TweenTiming, CompletesInTheRightFrameOnTheExactEndValue) {
    // Each row gives the step, the times and the one frame in which the completion must fall,
    // neither sooner nor later.
    struct Case {
        float dt;
        float duration;
        float delay;
        Ease ease;
        int frames;  // the frame of completion, counted from creation
    };
    // Delay and duration add up: 0.2 + 0.4 s at 0.1 s a frame is frame 6. A step that overshoots
    // completes too: 0.3 s twice passes 0.5 in frame 2. With both at 0 it still takes one frame.
    // Steps such as 1/60 are not exact in binary, and their rounding must not cost an extra frame.
    const Case cases[] = {
        {0.1f, 0.5f, 0.0f, Ease::OutQuad, 5},         {0.02f, 0.1f, 0.0f, Ease::Linear, 5},
        {1.0f / 60.0f, 0.5f, 0.0f, Ease::InExpo, 30}, {0.125f, 1.0f, 0.0f, Ease::OutElastic, 8},
        {0.1f, 0.4f, 0.2f, Ease::InOutBack, 6},       {0.1f, 0.0f, 0.0f, Ease::Linear, 1},
        {0.1f, 0.0f, 0.3f, Ease::Linear, 3},          {0.3f, 0.5f, 0.0f, Ease::OutQuad, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " dt " + std::to_string(c.dt));
        // A new world for each case, so no time or tween is carried over from the one before.
        World world;
        auto& tweens = world.Local<TweenManager>();
        Transform& t = world.CreateObject("moved").transform();
        int completed = 0;
        const Vector3 end(1.0f, -2.0f, 3.5f);
        const Tween tween = tweens.MoveLocal(
            t, end,
            {.duration = c.duration, .delay = c.delay, .ease = c.ease, .onComplete = [&] { ++completed; }});
        // Stops one frame short, so that a completion that comes too early fails the two checks
        // below.
        for (int i = 1; i < c.frames; ++i) world.Step(c.dt);
        EXPECT_TRUE(tween.IsActive());
        EXPECT_EQ(completed, 0);
        world.Step(c.dt);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(completed, 1);
        // Compared exactly. Some curves don't quite reach 1, so the end value has to be set as
        // given and not computed from the curve.
        EXPECT_EQ(t.localPosition(), end);
        world.Step(c.dt);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(tweens.activeCount(), 0u);
    }
}

TEST_F(TweenFixture, EaseShapesTheProgress) {
    struct Case {
        Ease ease;
        float atQuarter;  // value of a 0 -> 10 tween over 1 s after 0.25 s
    };
    // Worked out for a quarter of the way: 10 * 0.25^2 = 0.625, 10 * (1 - 0.75^2) = 4.375 and 10 *
    // 2 * 0.25^2 = 1.25.
    const Case cases[] = {
        {Ease::Linear, 2.5f}, {Ease::InQuad, 0.625f}, {Ease::OutQuad, 4.375f}, {Ease::InOutQuad, 1.25f}};
    for (const Case& c : cases) {
        // The case before has left alpha at 10, and each tween reads its start from the panel.
        panel.SetAlpha(0.0f);
        tweens.To(Alpha(), 10.0f, {.duration = 1.0f, .ease = c.ease});
        world.Step(0.25f);
        EXPECT_FLOAT_EQ(panel.alpha(), c.atQuarter) << EaseName(c.ease);
        // Three more quarters make exactly 1 s, as 0.25 has no rounding in binary. The tween is
        // over before the next case starts its own on the same value.
        Steps(3, 0.25f);
        EXPECT_EQ(panel.alpha(), 10.0f);
    }
}

TEST_F(TweenFixture, DefaultEaseIsQuadraticOut) {
    tweens.To(Alpha(), 1.0f, {.duration = 1.0f});
    world.Step(0.5f);
    // Halfway along, 1 - 0.5^2 = 0.75; a linear tween would be at 0.5.
    EXPECT_FLOAT_EQ(panel.alpha(), 0.75f);
}

// Two fades started together, the second after a delay: it reads its start value when it begins,
// so the panel is fully visible from 0.5 s to 3.5 s and gone at 4 s.
TEST_F(TweenFixture, DelayedTweenReadsItsStartWhenItBegins) {
    tweens.To(Alpha(), 1.0f, {.duration = 0.5f, .ease = Ease::Linear});
    // Created while alpha is 0. A start value read now would make it a fade from 0 to 0, and the
    // panel would vanish at 3.5 s.
    tweens.To(Alpha(), 0.0f, {.duration = 0.5f, .delay = 3.5f, .ease = Ease::Linear});
    Steps(2);
    EXPECT_NEAR(panel.alpha(), 0.4f, 1e-5f);
    Steps(3);
    EXPECT_EQ(panel.alpha(), 1.0f);
    Steps(30);  // 3.5 s
    EXPECT_EQ(panel.alpha(), 1.0f);
    Steps(3);
    // At 3.8 s the fade is 0.3 s into its 0.5 s: 1 - 0.6 = 0.4. The wider tolerance leaves room
    // for the rounding of 38 added steps.
    EXPECT_NEAR(panel.alpha(), 0.4f, 1e-4f);
    Steps(2);  // 4.0 s
    EXPECT_EQ(panel.alpha(), 0.0f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenFixture, UnscaledTweensIgnoreTheTimeScale) {
    world.time().timeScale = 0.0f;
    Transform& other = world.CreateObject("other").transform();
    tweens.MoveLocalX(transform, 1.0f, {.duration = 0.3f});
    tweens.MoveLocalX(other, 1.0f, {.duration = 0.3f, .unscaled = true});
    Steps(3);
    EXPECT_EQ(transform.localPosition().x, 0.0f);
    EXPECT_EQ(other.localPosition().x, 1.0f);
    world.time().timeScale = 0.5f;
    // At half speed each frame counts for 0.05 s, so 0.3 s takes six frames. The three frames at
    // scale 0 have added nothing.
    Steps(6);
    EXPECT_EQ(transform.localPosition().x, 1.0f);
}

// The fist's punch: out by 1.2 after a 0.2 s delay, and back when that completes. The tween started
// by the completion begins moving in the next frame.
TEST_F(TweenFixture, CompletionCanStartTheNextTween) {
    Tween back;
    tweens.MoveLocalZ(transform, 1.2f, {.duration = 0.4f, .delay = 0.2f, .relative = true, .onComplete = [&] {
                                            notes.push_back("out");
                                            back = tweens.MoveLocalZ(
                                                transform, 0.0f,
                                                {.duration = 0.4f, .onComplete = Note("back")});
                                        }});
    // Ends exactly with the delay, so nothing has moved yet.
    Steps(2);
    EXPECT_EQ(transform.localPosition().z, 0.0f);
    // Frames 3 to 6 are the 0.4 s outward; the completion in frame 6 starts the return.
    Steps(4);
    EXPECT_EQ(transform.localPosition().z, 1.2f);
    ASSERT_TRUE(back.IsActive());
    // Frames 7 to 9 bring the return to 0.3 s, still on its way. It ends in frame 10, as the frame
    // that started it gives it no time.
    Steps(3);
    EXPECT_GT(transform.localPosition().z, 0.0f);
    Steps(1);
    EXPECT_EQ(transform.localPosition().z, 0.0f);
    EXPECT_EQ(notes, (std::vector<std::string>{"out", "back@10"}));
}

TEST_F(TweenFixture, TweenCreatedInAFrameStartsInTheNext) {
    struct Starter : Component {
        Starter(GameObject& o, TweenManager& t) : Component(o), tweens(&t) {}
        void Update() override {
            // Update comes before the tween phase of the same frame. If the new tween took part in
            // that phase, x would already be 0.5 after the first step.
            if (!started) tweens->MoveLocalX(transform(), 1.0f, {.duration = 0.2f, .ease = Ease::Linear});
            started = true;
        }
        TweenManager* tweens;
        bool started = false;
    };
    object.AddComponent<Starter>(tweens);
    world.Step(0.1f);
    EXPECT_EQ(transform.localPosition().x, 0.0f);
    world.Step(0.1f);
    // Frame 2 is the first that counts: 0.1 s of 0.2 s, half the way.
    EXPECT_FLOAT_EQ(transform.localPosition().x, 0.5f);
    world.Step(0.1f);
    EXPECT_EQ(transform.localPosition().x, 1.0f);
}

TEST_F(TweenFixture, NegativeTimesCountAsZero) {
    int completed = 0;
    // A negative delay gives no head start and a negative duration doesn't hold the tween back. It
    // lands on its end value in the first frame and completes once.
    tweens.To(Alpha(), 1.0f, {.duration = -1.0f, .delay = -2.0f, .onComplete = [&] { ++completed; }});
    world.Step(0.1f);
    EXPECT_EQ(panel.alpha(), 1.0f);
    EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace Engine::Testing
