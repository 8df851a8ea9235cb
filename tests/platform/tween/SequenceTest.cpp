// Sequences: placement on the timeline, the order of what runs, and how a sequence ends.
#include "TweenFixture.h"

namespace Engine::Testing {
namespace {

// Gives the tests one common timeline, so that they differ only in how they run it and how they
// end it.
struct SequenceFixture : TweenFixture {
    // 0.0 early callback at 0.1 | 0.0-0.3 move | 0.3-0.5 wait | 0.5 callback | 0.5-0.8 fade (0.1 delay)
    // joined by a 0.1 s wait ending at 0.6. Length 0.8.
    Sequence Build(SequenceDesc desc = {}) {
        Sequence s = tweens.CreateSequence(std::move(desc));
        // Join places its item where the last appended one starts, at 0.5, and not at the end of
        // the sequence. InsertCallback takes an absolute time, which is why the callback added
        // last is the first to run.
        s.Append(tweens.MoveLocalX(transform, 1.0f, {.duration = 0.3f, .onComplete = Note("move")}))
            .AppendInterval(0.2f)
            .AppendCallback(Note("callback"))
            .Append(tweens.To(Alpha(), 1.0f, {.duration = 0.2f, .delay = 0.1f, .onComplete = Note("fade")}))
            .Join(tweens.Delay({.delay = 0.1f, .onComplete = Note("joined")}))
            .InsertCallback(0.1f, Note("early"));
        return s;
    }
    // Notes have the form name@frame. Cutting at the @ turns "move@3" into "move", for tests where
    // only the order counts.
    static std::vector<std::string> Names(const std::vector<std::string>& notes) {
        std::vector<std::string> names;
        for (const auto& n : notes) names.push_back(n.substr(0, n.find('@')));
        return names;
    }
};

TEST_F(SequenceFixture, RunsItsItemsInTimelineOrder) {
    const Sequence s = Build({.onComplete = Note("done")});
    EXPECT_FLOAT_EQ(s.duration(), 0.8f);
    // Eight frames of 0.1 s cover the length of 0.8. The fade's completion and the sequence's own
    // both fall in frame 8, the child's first.
    Steps(8);
    EXPECT_EQ(notes,
              (std::vector<std::string>{"early@1", "move@3", "callback@5", "joined@6", "fade@8", "done@8"}));
    EXPECT_EQ(transform.localPosition().x, 1.0f);
    EXPECT_EQ(panel.alpha(), 1.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(SequenceFixture, OneLongFrameKeepsTheOrder) {
    Build({.onComplete = Note("done")});
    // One step runs past the whole timeline. The order must then come from the times on it:
    // "joined" at 0.6 stays ahead of "fade" at 0.8, although it was added later.
    world.Step(5.0f);
    EXPECT_EQ(Names(notes),
              (std::vector<std::string>{"early", "move", "callback", "joined", "fade", "done"}));
}

TEST_F(SequenceFixture, OwnDelayAndTimeScale) {
    // Only the sequence is marked unscaled, not its tweens; they follow its clock, so a time scale
    // of 0 doesn't hold them. Five frames go to the delay and eight to the timeline, which puts
    // the end in frame 13.
    Build({.delay = 0.5f, .unscaled = true, .onComplete = Note("done")});
    world.time().timeScale = 0.0f;
    Steps(5);
    EXPECT_EQ(transform.localPosition().x, 0.0f);
    EXPECT_TRUE(notes.empty());
    Steps(8);
    EXPECT_EQ(notes.back(), "done@13");
}

TEST_F(SequenceFixture, CompleteRunsTheRestInOrderAndKillRunsNothing) {
    const Sequence s = Build({.onComplete = Note("done")});
    Steps(2);
    // At 0.2 s only "early" has run. Complete runs everything else within the call and doesn't
    // repeat "early".
    s.Complete();
    EXPECT_EQ(Names(notes),
              (std::vector<std::string>{"early", "move", "callback", "joined", "fade", "done"}));
    EXPECT_EQ(panel.alpha(), 1.0f);

    notes.clear();
    const Sequence k = Build({.onComplete = Note("done")});
    Steps(2);
    k.Kill();
    Steps(10);
    // The frame count goes on from the first half, so 0.1 s into the second sequence is frame 3.
    // The kill comes at 0.2 s, before the move ends, and leaves no further notes.
    EXPECT_EQ(notes, (std::vector<std::string>{"early@3"}));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(SequenceFixture, CallbackThatKillsItsOwnSequence) {
    Sequence s = tweens.CreateSequence({.onComplete = Note("done")});
    // "after" sits at the same time as this callback and would run in the same frame. The kill
    // must take effect between the two, and it also drops the sequence's completion.
    s.AppendCallback([&] { s.Kill(); })
        .AppendCallback(Note("after"))
        .Append(tweens.MoveLocalX(transform, 1.0f, {.duration = 0.2f, .onComplete = Note("move")}));
    Steps(5);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(transform.localPosition().x, 0.0f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(SequenceFixture, CallbackThatCompletesItsOwnSequence) {
    Sequence s = tweens.CreateSequence({.onComplete = Note("done")});
    // Complete is called while the sequence is in the middle of its own update. The remaining
    // items run in order in that same frame, then the sequence's completion.
    s.AppendCallback([&] { s.Complete(); })
        .Append(tweens.MoveLocalX(transform, 1.0f, {.duration = 0.2f, .onComplete = Note("move")}))
        .AppendCallback(Note("last"));
    world.Step(0.1f);
    EXPECT_EQ(notes, (std::vector<std::string>{"move@1", "last@1", "done@1"}));
    Steps(5);
    // The update that was under way, and the frames after it, must not run the items a second
    // time.
    EXPECT_EQ(notes.size(), 3u);
}

TEST_F(SequenceFixture, GoneOwnerStopsTheSequenceQuietly) {
    GameObject& owner = world.CreateObject("owner");
    // The owner is not a target of any tween here. Its end alone stops the sequence, although the
    // objects being moved and faded live on.
    Build({.owner = &owner, .onComplete = Note("done")});
    Steps(2);
    world.DestroyImmediate(owner);
    Steps(10);
    EXPECT_EQ(notes, (std::vector<std::string>{"early@1"}));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(SequenceFixture, GoneTargetOfAChildStopsOnlyThatChild) {
    GameObject& other = world.CreateObject("other");
    Sequence s = tweens.CreateSequence({.onComplete = Note("done")});
    // Both children last 0.3 s and start together. When the first loses its target it ends without
    // its note, while the other child and the sequence still finish on time in frame 3.
    s.Append(tweens.MoveLocalX(other.transform(), 1.0f, {.duration = 0.3f, .onComplete = Note("other")}))
        .Join(tweens.MoveLocalX(transform, 1.0f, {.duration = 0.3f, .onComplete = Note("move")}));
    world.Step(0.1f);
    world.DestroyImmediate(other);
    Steps(3);
    EXPECT_EQ(notes, (std::vector<std::string>{"move@3", "done@3"}));
}

TEST_F(SequenceFixture, NestedSequencePlaysAsOneItem) {
    Sequence inner = tweens.CreateSequence({.onComplete = Note("inner")});
    inner.AppendInterval(0.2f).AppendCallback(Note("inside"));
    Sequence outer = tweens.CreateSequence({.onComplete = Note("outer")});
    outer.AppendCallback(Note("first")).Append(inner).AppendCallback(Note("last"));
    // Callbacks take no time, so the length is the inner sequence's 0.2 s.
    EXPECT_FLOAT_EQ(outer.duration(), 0.2f);
    Steps(2);
    // The inner completion runs before the outer sequence moves on to "last", even though all of
    // this falls at the same time, 0.2 s.
    EXPECT_EQ(notes, (std::vector<std::string>{"first@1", "inside@2", "inner@2", "last@2", "outer@2"}));
}

TEST_F(SequenceFixture, RefusesTweensThatAlreadyPlayOrBelongElsewhere) {
    const Tween started = tweens.MoveLocalX(transform, 1.0f, {.duration = 0.5f});
    world.Step(0.1f);
    Sequence s = tweens.CreateSequence();
    // After one frame the tween is already playing on its own. The refusal leaves the length at 0
    // and the tween running.
    s.Append(started);
    EXPECT_TRUE(Logged("joins one sequence only"));
    EXPECT_FLOAT_EQ(s.duration(), 0.0f);

    const Tween fade = tweens.To(Alpha(), 1.0f, {.duration = 0.3f});
    s.Append(fade);
    Sequence other = tweens.CreateSequence();
    // The fade belongs to s since the Append above, so a second sequence can't take it. Adding s
    // to itself is refused as well, and both lengths stay as they were.
    other.Append(fade);
    s.Append(s);
    EXPECT_FLOAT_EQ(s.duration(), 0.3f);
    EXPECT_FLOAT_EQ(other.duration(), 0.0f);

    world.Step(0.1f);
    log.Clear();
    // A sequence takes new items only until it starts to play; s has played for one frame. The log
    // was emptied first, so the match has to come from this call.
    s.AppendInterval(1.0f);
    EXPECT_TRUE(Logged("cannot add an interval"));
    Steps(4);
    EXPECT_EQ(transform.localPosition().x, 1.0f);  // the refused tween played on its own
    EXPECT_EQ(panel.alpha(), 1.0f);
}

TEST_F(SequenceFixture, TargetWideEndsLeaveTweensInsideSequences) {
    Build({.onComplete = Note("done")});
    world.Step(0.1f);
    // Both targets have tweens in the sequence, yet the calls count 0. Ending a child from outside
    // would upset the timeline, so children end only with their sequence or their target.
    EXPECT_EQ(tweens.KillAll(transform), 0);
    EXPECT_EQ(tweens.CompleteAll(panel), 0);
    Steps(7);
    EXPECT_EQ(notes.back(), "done@8");
}

TEST_F(SequenceFixture, EmptySequenceCompletesInTheNextFrame) {
    // The length is 0, but the completion waits for a frame and does not run inside
    // CreateSequence. The returned handle is dropped: a sequence plays on without one.
    tweens.CreateSequence({.onComplete = Note("done")});
    world.Step(0.1f);
    EXPECT_EQ(notes, (std::vector<std::string>{"done@1"}));
}

}  // namespace
}  // namespace Engine::Testing
