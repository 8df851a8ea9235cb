// Completions are game code: they start tweens, end tweens (their own too) and may throw.
#include <stdexcept>

#include "TweenFixture.h"

namespace Engine::Testing {
namespace {

TEST_F(TweenFixture, CompletionThatKillsOrCompletesItsOwnTween) {
    // Declared ahead of the tween and captured by reference, because the handle is assigned only
    // after the callback has been built.
    Tween self;
    int completed = 0;
    self = tweens.To(Alpha(), 1.0f, {.duration = 0.1f, .onComplete = [&] {
                                         ++completed;
                                         // The tween already counts as ended when its completion
                                         // runs, so neither call has an effect. If Complete still
                                         // reached it, the completion would run again and the
                                         // count would pass 1.
                                         self.Kill();
                                         self.Complete();
                                         EXPECT_FALSE(self.IsActive());
                                     }});
    Steps(3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(panel.alpha(), 1.0f);
}

TEST_F(TweenFixture, CompletionThatEndsTweensLaterInTheFrame) {
    GameObject& other = world.CreateObject("other");
    Tween killed, completed;
    // The delay is created first and completes before the other two have moved in this frame. The
    // killed tween would also have finished in frame 1, yet x stays 0 and its note is missing. The
    // completed one jumps to its end after 0.1 s of its 1 s, and the two later frames don't
    // complete it again.
    tweens.Delay({.duration = 0.1f, .onComplete = [&] {
                      killed.Kill();
                      completed.Complete();
                  }});
    killed = tweens.MoveLocalX(transform, 1.0f, {.duration = 0.1f, .onComplete = Note("killed")});
    completed =
        tweens.MoveLocalX(other.transform(), 1.0f, {.duration = 1.0f, .onComplete = Note("completed")});
    Steps(3);
    EXPECT_EQ(transform.localPosition().x, 0.0f);
    EXPECT_EQ(other.transform().localPosition().x, 1.0f);
    EXPECT_EQ(notes, (std::vector<std::string>{"completed@1"}));
}

// Many tweens started from inside the tween phase: the storage grows under the running loop.
TEST_F(TweenFixture, CompletionThatStartsManyTweens) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 200; ++i) objects.push_back(&world.CreateObject("o" + std::to_string(i)));
    int completed = 0;
    tweens.Delay({.duration = 0.1f, .onComplete = [&] {
                      for (GameObject* o : objects)
                          tweens.MoveLocalY(o->transform(), 2.0f,
                                            {.duration = 0.2f, .onComplete = [&] { ++completed; }});
                  }});
    Steps(1);
    // The finished delay is no longer counted, while the 200 new tweens count at once. They gain
    // no time in the frame that starts them: frames 2 and 3 supply their 0.2 s.
    EXPECT_EQ(tweens.activeCount(), 200u);
    Steps(2);
    EXPECT_EQ(completed, 200);
    EXPECT_EQ(objects.back()->transform().localPosition().y, 2.0f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// An exception ends only the callback it leaves. The tween after it, the next callback of the same
// sequence and the sequence's own completion still run, all in frame 1.
TEST_F(TweenFixture, ThrowingCompletionIsLoggedAndTheFrameGoesOn) {
    tweens.Delay({.duration = 0.1f, .onComplete = [] { throw std::runtime_error("boom"); }});
    tweens.To(Alpha(), 1.0f, {.duration = 0.1f, .onComplete = Note("after")});
    Sequence s = tweens.CreateSequence({.onComplete = Note("sequence")});
    s.AppendCallback([] { throw std::logic_error("bad callback"); }).AppendCallback(Note("next"));
    world.Step(0.1f);
    EXPECT_TRUE(Logged("tween completion threw: boom"));
    EXPECT_TRUE(Logged("sequence callback threw: bad callback"));
    EXPECT_EQ(notes, (std::vector<std::string>{"after@1", "next@1", "sequence@1"}));
}

TEST_F(TweenFixture, CompletionRunsWithItsWorldCurrent) {
    World other({.name = "other"});
    World* seen = nullptr;
    // Even with no delay and no duration the tween waits for a step or a Complete call. This world
    // is never stepped, so the completion can only come from the call below.
    const Tween delay =
        other.Local<TweenManager>().Delay({.onComplete = [&] { seen = World::TryCurrent(); }});
    {
        // Makes another world current during the call. The completion must see the world that owns
        // its tween, not the caller's.
        World::Scope scope(world);
        delay.Complete();
    }
    EXPECT_EQ(seen, &other);
}

}  // namespace
}  // namespace Engine::Testing
