// The tweens of one world: a world local (World::Local<TweenManager>()) that advances every tween in
// the tween phase of the frame, in creation order, and runs completions there through the world's
// Dispatch (an exception is logged and the frame goes on).
//
//   auto& tweens = world.Local<TweenManager>();
//   tweens.MoveLocal(ghost.transform(), {0, -0.17f, 0.64f}, {.duration = 0.2f, .onComplete = [..] {..}});
//   tweens.To(BindProperty(group, &Group::alpha, &Group::SetAlpha), 1.0f, {.duration = 0.5f});
//   tweens.KillAll(group);             // stops every tween of the group where it is
//   tweens.CompleteAll(fist.transform());  // ends them at once, with their completions
//
// Timing: a tween advances by the frames that follow its creation (one created during a frame starts
// moving in the next), reads its start value when its delay is over, and completes in the frame in
// which its delay plus duration have passed, on its exact end value. A tween whose target is gone (or
// about to be destroyed) stops quietly: no more writes and no completion.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/FrameHook.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenDesc.h"

namespace Engine {

class World;
class TweenTrack;

class TweenManager final : public FrameHook {
public:
    explicit TweenManager(World& world);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Transform tweens, in local space; their target is the transform's game object.
    Tween MoveLocal(Transform& transform, const Vector3& to, TweenDesc desc = {});
    // One coordinate only; the other two keep whatever they are given meanwhile.
    Tween MoveLocalX(Transform& transform, float to, TweenDesc desc = {});
    Tween MoveLocalY(Transform& transform, float to, TweenDesc desc = {});
    Tween MoveLocalZ(Transform& transform, float to, TweenDesc desc = {});
    // To Euler degrees by the shortest arc, or with desc.relative by those degrees about own axes.
    Tween RotateLocal(Transform& transform, const Vector3& eulerDegrees, TweenDesc desc = {});

    // A property of another component (opacity, colour, ...); the target is access.owner.
    Tween To(TweenAccess<float> access, float to, TweenDesc desc = {});
    Tween To(TweenAccess<Vector3> access, const Vector3& to, TweenDesc desc = {});
    Tween To(TweenAccess<Color> access, const Color& to, TweenDesc desc = {});

    // Changes nothing: completes after desc.delay + desc.duration. With an owner, it is a tween of
    // that owner and stops quietly when the owner goes.
    Tween Delay(TweenDesc desc);
    Tween Delay(Object& owner, TweenDesc desc);

    Sequence CreateSequence(SequenceDesc desc = {});

    // Every active tween of a target, in creation order (tweens inside a sequence belong to their
    // sequence and are left to it). Complete jumps each to its end and runs its completion; tweens
    // those completions start are not completed. Kill stops them where they are. Both return how
    // many tweens they ended.
    int CompleteAll(const Object& target);
    int CompleteAll(const Transform& target);
    int KillAll(const Object& target);
    int KillAll(const Transform& target);

    // Tweens waiting or running, those inside sequences included.
    std::size_t activeCount() const;

    void OnTweenStep(float dt) override;

private:
    friend class Tween;
    friend class Sequence;

    enum class State { Waiting, Running, Done, Killed };

    // A place on a sequence's timeline: a child tween, or a callback when child is null.
    struct Item {
        float at;
        float end;  // items run in order of their end time, then of placement
        Tween child;
        std::function<void()> callback;
        bool done = false;
    };

    struct Record {
        State state = State::Waiting;
        bool hasTarget = false;  // when true, the tween stops quietly once target is gone
        Ref<Object> target;
        float delay = 0.0f;
        float duration = 0.0f;
        Ease ease = Ease::Linear;
        bool unscaled = false;
        double elapsed = 0.0;  // seconds since creation, delay included
        int createdFrame = 0;
        bool stepped = false;               // has been advanced at least once; joins no sequence after that
        std::unique_ptr<TweenTrack> track;  // null for delays and sequences
        std::function<void()> onComplete;
        // Sequences only.
        bool isSequence = false;
        bool inSequence = false;  // driven by its sequence, not by the frame
        std::vector<Item> items;
        float lastStart = 0.0f;
    };

    struct Slot {
        std::uint32_t generation = 1;
        std::unique_ptr<Record> record;  // null while free; freed only after the tween phase
    };

    Tween MoveLocalCoordinate(Transform& transform, int axis, float to, TweenDesc desc);
    // A tween of a float, vector or colour property, whose target is access.owner.
    template <class V>
    Tween ValueTween(const TweenAccess<V>& access, const V& to, TweenDesc desc);
    Tween Create(Ref<Object> target, bool hasTarget, std::unique_ptr<TweenTrack> track, TweenDesc desc);
    Record* Find(const Tween& tween) const;
    Record* FindLive(const Tween& tween) const;
    static bool IsLive(const Record& r) { return r.state == State::Waiting || r.state == State::Running; }
    static bool TargetGone(const Record& r);
    int EndAllOf(const Object& target, bool complete);

    void AdvanceTo(const Tween& tween, double elapsed);
    void Begin(const Tween& tween);
    void Finish(const Tween& tween);
    void AdvanceItems(const Tween& sequence, double local);
    void Kill(const Tween& tween);
    void Complete(const Tween& tween);
    // Runs code of other components (a track's getter or setter); if it throws, the tween stops.
    template <class F>
    void Guard(const Tween& tween, F&& f);
    void Sweep();

    // Sequence building (through the Sequence handle).
    void SequenceInsert(const Tween& sequence, float at, const Tween& child);
    void SequenceInsertCallback(const Tween& sequence, float at, std::function<void()> callback);
    void SequenceExtend(const Tween& sequence, float seconds);
    float SequenceDuration(const Tween& sequence) const;
    float SequenceLastStart(const Tween& sequence) const;
    Record* BuildableSequence(const Tween& sequence, const char* what);

    World* world_;
    std::vector<Slot> slots_;          // slot 0 is never used, so a zero handle is null
    std::vector<std::uint32_t> free_;  // reused last-in first-out, which keeps runs repeatable
    std::vector<Tween> order_;         // live and not yet swept, in creation order
};

}  // namespace Engine
