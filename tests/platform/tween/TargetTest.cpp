// What tweens change on their targets, and how they end: completed, killed, or with the target gone.
#include <glm/gtc/quaternion.hpp>

#include "TweenFixture.h"

namespace Engine::Testing {
namespace {

// A quaternion and its negative describe the same rotation, hence the absolute value. For unit
// quaternions the limit allows a difference of about half a degree.
bool SameRotation(const Quaternion& a, const Quaternion& b) { return std::abs(glm::dot(a, b)) > 0.99999f; }

TEST_F(TweenFixture, RelativeTweensAddToTheValueFoundAtTheStart) {
    transform.SetLocalPosition({1.0f, 2.0f, 3.0f});
    panel.SetAlpha(0.5f);
    panel.SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    // The zero offsets leave x and z at 1 and 3, while y goes from 2 to 1.
    tweens.MoveLocal(transform, {0.0f, -1.0f, 0.0f}, {.duration = 0.2f, .relative = true});
    // The delay of 0.15 s ends inside frame 2, after alpha was set to 0.6. The tween ends at 0.35
    // s, so by frame 4 alpha is 0.6 + 0.25 = 0.85, not 0.5 + 0.25.
    tweens.To(Alpha(), 0.25f, {.duration = 0.2f, .delay = 0.15f, .relative = true});
    // The offset applies to all four channels, alpha included: 0.4 + 0.5 = 0.9.
    tweens.To(Tint(), Color{0.5f, 0.5f, 0.5f, 0.5f}, {.duration = 0.2f, .relative = true});
    world.Step(0.1f);
    panel.SetAlpha(0.6f);  // changed during the delay: the offset applies to this
    Steps(3);
    EXPECT_EQ(transform.localPosition(), Vector3(1.0f, 1.0f, 3.0f));
    EXPECT_FLOAT_EQ(panel.alpha(), 0.85f);
    EXPECT_EQ(panel.color(), (Color{0.6f, 0.7f, 0.8f, 0.9f}));
}

TEST_F(TweenFixture, SingleAxisMovesKeepTheOtherAxes) {
    transform.SetLocalPosition({1.0f, 2.0f, 3.0f});
    // Two tweens share one transform, each in charge of one axis. After 0.5 s z is halfway from 3
    // to 5, at 4, and x has just arrived.
    tweens.MoveLocalZ(transform, 5.0f, {.duration = 1.0f, .ease = Ease::Linear});
    tweens.MoveLocalX(transform, -4.0f, {.duration = 0.5f, .ease = Ease::Linear});
    Steps(5);
    EXPECT_EQ(transform.localPosition().x, -4.0f);
    EXPECT_EQ(transform.localPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(transform.localPosition().z, 4.0f);
    Vector3 p = transform.localPosition();
    p.y = 7.0f;  // game code moves the object meanwhile
    transform.SetLocalPosition(p);
    // The z tween is still running. It must not write back the y of 2 it found at its start, or
    // the object would jump away from 7.
    Steps(5);
    EXPECT_EQ(transform.localPosition(), Vector3(-4.0f, 7.0f, 5.0f));
    tweens.MoveLocalY(transform, 1.0f, {.duration = 0.1f});
    world.Step(0.1f);
    EXPECT_EQ(transform.localPosition(), Vector3(-4.0f, 1.0f, 5.0f));
}

TEST_F(TweenFixture, AbsoluteRotationTakesTheShortArc) {
    // From 350 to 0 degrees is 10 degrees forward or 350 back. Taking the short way, the middle is
    // 355; the long way would give 175.
    transform.SetLocalEulerAngles({0.0f, 350.0f, 0.0f});
    tweens.RotateLocal(transform, {0.0f, 0.0f, 0.0f}, {.duration = 1.0f, .ease = Ease::Linear});
    Steps(5);
    EXPECT_NEAR(transform.localEulerAngles().y, 355.0f, 1e-3f);
    Steps(5);
    // An exact comparison: the last frame sets the target rotation itself, not an interpolated one
    // close to it.
    EXPECT_EQ(transform.localRotation(), kIdentityRotation);
}

// The faint: the view tips over by 90 degrees and drops by one, relative to where it is.
TEST_F(TweenFixture, RelativeRotationTurnsAboutOwnAxes) {
    transform.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    const Quaternion start = transform.localRotation();
    tweens.RotateLocal(transform, {90.0f, 0.0f, 0.0f}, {.duration = 0.2f, .relative = true});
    tweens.MoveLocal(transform, {0.0f, -1.0f, 0.0f}, {.duration = 0.2f, .relative = true});
    Steps(2);
    // The offset stands on the right of the product, which turns about the object's own axes.
    // After the 90 degrees about y these differ from the parent's, so start and offset can't be
    // swapped.
    EXPECT_TRUE(SameRotation(transform.localRotation(), start * EulerDegrees({90.0f, 0.0f, 0.0f})));
    EXPECT_EQ(transform.localPosition(), Vector3(0.0f, -1.0f, 0.0f));
    // A relative turn can go past half a revolution.
    tweens.RotateLocal(transform, {0.0f, 0.0f, 270.0f},
                       {.duration = 1.0f, .ease = Ease::Linear, .relative = true});
    // Creating the tween has not moved anything yet, so this is still the rotation it starts from.
    const Quaternion tipped = transform.localRotation();
    Steps(5);
    // Half of 270 is 135 degrees. Interpolating towards the end rotation by the short arc would go
    // 90 degrees the other way and be at -45 here.
    EXPECT_TRUE(SameRotation(transform.localRotation(), tipped * EulerDegrees({0.0f, 0.0f, 135.0f})));
}

TEST_F(TweenFixture, CompleteAllEndsEveryTweenOfTheTargetWithItsCompletion) {
    GameObject& other = world.CreateObject("other");
    tweens.MoveLocal(transform, {1.0f, 1.0f, 1.0f}, {.duration = 1.0f, .onComplete = Note("move")});
    tweens.RotateLocal(transform, {0.0f, 90.0f, 0.0f},
                       {.duration = 1.0f, .delay = 0.5f, .onComplete = Note("turn")});
    const Tween fade = tweens.To(Alpha(), 1.0f, {.duration = 1.0f});  // the panel is a target of its own
    const Tween elsewhere = tweens.MoveLocalX(other.transform(), 3.0f, {.duration = 1.0f});
    world.Step(0.1f);
    // Counts the turn too, although it is still waiting out its delay. Both completions run inside
    // the call, hence the notes from frame 1.
    EXPECT_EQ(tweens.CompleteAll(transform), 2);
    EXPECT_EQ(transform.localPosition(), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(SameRotation(transform.localRotation(), EulerDegrees({0.0f, 90.0f, 0.0f})));
    EXPECT_EQ(notes, (std::vector<std::string>{"move@1", "turn@1"}));
    EXPECT_TRUE(fade.IsActive());
    EXPECT_TRUE(elsewhere.IsActive());
    EXPECT_EQ(tweens.CompleteAll(transform), 0);
    Steps(10);
    // Ten more frames would have finished both tweens; their completions must not run again.
    EXPECT_EQ(notes.size(), 2u);
}

TEST_F(TweenFixture, KillAllStopsWhereTheTweensAreWithoutCompletion) {
    tweens.To(Alpha(), 1.0f, {.duration = 1.0f, .ease = Ease::Linear, .onComplete = Note("fade")});
    // Killed at 0.4 s, before its delay is over, so it never writes and the colour keeps its first
    // value.
    tweens.To(Tint(), Color{1, 1, 1, 1}, {.duration = 1.0f, .delay = 0.5f, .onComplete = Note("tint")});
    const Tween move = tweens.MoveLocalX(transform, 1.0f, {.duration = 1.0f});
    Steps(4);
    EXPECT_EQ(tweens.KillAll(panel), 2);
    // The count must stay the same for the next ten frames: a killed tween doesn't write at all,
    // not even the value it stopped at.
    const int writes = panel.writes;
    Steps(10);
    EXPECT_NEAR(panel.alpha(), 0.4f, 1e-5f);
    EXPECT_EQ(panel.color(), (Color{0, 0, 0, 0}));
    EXPECT_EQ(panel.writes, writes);
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(transform.localPosition().x, 1.0f);  // another target, finished on its own
}

// Completing a punch in flight: the forward move ends, and the return it starts is left running.
TEST_F(TweenFixture, CompleteAllLeavesTweensStartedByTheCompletions) {
    Tween back;
    tweens.MoveLocalZ(transform, 1.2f, {.duration = 0.4f, .delay = 0.2f, .relative = true, .onComplete = [&] {
                                            back = tweens.MoveLocalZ(transform, 0.0f, {.duration = 0.4f});
                                        }});
    // Three frames use up the 0.2 s delay and the first 0.1 s of the move.
    Steps(3);
    // The return moves the same transform but is created while the call is under way. It is
    // neither counted nor completed, or z would be back at 0 straight away. Its 0.4 s are the four
    // frames below.
    EXPECT_EQ(tweens.CompleteAll(transform), 1);
    EXPECT_EQ(transform.localPosition().z, 1.2f);
    EXPECT_TRUE(back.IsActive());
    Steps(4);
    EXPECT_EQ(transform.localPosition().z, 0.0f);
}

TEST_F(TweenFixture, HandleCompleteAndKill) {
    // Created while alpha is 0 and completed after it was set to 0.5. With the start read at
    // completion the end is 0.5 + 1.0 = 1.5.
    const Tween a = tweens.To(Alpha(), 1.0f,
                              {.duration = 1.0f, .delay = 1.0f, .relative = true, .onComplete = Note("a")});
    const Tween b = tweens.MoveLocalX(transform, 2.0f, {.duration = 1.0f, .onComplete = Note("b")});
    panel.SetAlpha(0.5f);
    a.Complete();  // before its delay is over: reads its start now
    EXPECT_EQ(panel.alpha(), 1.5f);
    // The handle's tween has ended, so this adds no second offset and no second note.
    a.Complete();
    a.Kill();
    // The kill comes first, so the Complete after it must neither move x to 2 nor run the
    // completion.
    b.Kill();
    b.Complete();
    Steps(20);
    EXPECT_EQ(notes, (std::vector<std::string>{"a@0"}));
    EXPECT_EQ(transform.localPosition().x, 0.0f);
    // A handle made without a tween reports inactive, and calls on it do nothing.
    Tween none;
    EXPECT_FALSE(none.IsActive());
    none.Kill();
    none.Complete();
}

TEST_F(TweenFixture, OldHandlesNeverReachANewTweenInTheSameSlot) {
    const Tween first = tweens.To(Alpha(), 1.0f, {.duration = 0.1f});
    world.Step(0.1f);
    // May take over the storage the finished tween has left. The old handle must not be equal to
    // the new one, even if both point to the same place.
    const Tween second = tweens.To(Alpha(), 0.0f, {.duration = 1.0f});
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(first == second);
    first.Kill();
    first.Complete();
    EXPECT_TRUE(second.IsActive());
    // Had the old handle's Complete reached the second tween, alpha would have jumped to 0.
    EXPECT_EQ(panel.alpha(), 1.0f);
}

TEST_F(TweenFixture, TargetDestroyedBetweenFramesStopsQuietly) {
    tweens.MoveLocal(transform, {1, 1, 1}, {.duration = 1.0f, .onComplete = Note("move")});
    tweens.To(Alpha(), 1.0f, {.duration = 1.0f, .onComplete = Note("fade")});
    // Writes no value, but is bound to the panel and so ends with it, without its completion.
    tweens.Delay(panel, {.delay = 0.5f, .onComplete = Note("delay")});
    const Tween rotation =
        tweens.RotateLocal(transform, {0, 90, 0}, {.duration = 1.0f, .onComplete = Note("turn")});
    Steps(3);
    // After 0.3 s no tween is due yet, the earliest being the delay at 0.5 s. A note found later
    // could only come from after the destruction.
    world.DestroyImmediate(object);
    EXPECT_TRUE(rotation.IsActive());  // it finds out in the next tween phase
    rotation.Complete();               // ... or when asked to complete
    EXPECT_FALSE(rotation.IsActive());
    Steps(20);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// Destroyed during a frame (before the tween phase): the object still exists until the end of the
// frame, but its tweens write nothing more.
TEST_F(TweenFixture, TargetDestroyedDuringTheFrameStopsQuietly) {
    struct Destroyer : Component {
        using Component::Component;
        void Update() override {
            // Update runs ahead of the tween phase, so in frame 3 the tweens find their target
            // already destroyed.
            if (victim && world().time().frameCount == 3) world().Destroy(*victim);
        }
        GameObject* victim = nullptr;
    };
    GameObject& doomed = world.CreateObject("doomed");
    int writes = 0;
    // The setter touches nothing on the object and only counts. A write after the destruction
    // would show up in the count.
    const TweenAccess<float> counter{Ref<Object>(doomed), [] { return 0.0f; },
                                     [&](const float&) { ++writes; }};
    tweens.To(counter, 1.0f, {.duration = 1.0f, .onComplete = Note("counter")});
    // Due to finish in frame 3, the very frame of the destruction. Its missing note shows that a
    // lost target counts before a completion.
    tweens.MoveLocalX(doomed.transform(), 1.0f, {.duration = 0.3f, .onComplete = Note("move")});
    world.CreateObject("destroyer").AddComponent<Destroyer>().victim = &doomed;
    Steps(2);
    // One write for each of the first two frames; the number may not grow afterwards.
    EXPECT_EQ(writes, 2);
    Steps(10);
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(world.Find("doomed"), nullptr);
}

TEST_F(TweenFixture, ThrowingSetterStopsOnlyItsTween) {
    // Throws at its first write. The error is logged and the tween ends without its completion,
    // while the fade created after it still finishes in frame 2.
    const TweenAccess<float> faulty{Ref<Object>(panel), [] { return 0.0f; },
                                    [](const float&) { throw std::runtime_error("bad setter"); }};
    const Tween bad = tweens.To(faulty, 1.0f, {.duration = 1.0f, .onComplete = Note("bad")});
    tweens.To(Alpha(), 1.0f, {.duration = 0.2f, .onComplete = Note("good")});
    Steps(3);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_TRUE(Logged("bad setter"));
    EXPECT_EQ(notes, (std::vector<std::string>{"good@2"}));
}

}  // namespace
}  // namespace Engine::Testing
