/*
 * Runs a world's tweens: Create stores a record in a slot and queues its handle, and each
 * OnTweenStep moves the queued tweens forward through AdvanceTo, which begins, applies or finishes
 * them. A sequence is a record without a track whose items are driven by the same AdvanceTo, at
 * times taken from the sequence. Callbacks may end tweens or create new ones in the middle of a
 * step, so handles are looked up again after running them. Ended records stay in memory until
 * Sweep, at the end of the step, frees them and makes their old handles stale.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/SafeCall.h"
#include "platform/core/World.h"
#include "platform/tween/TweenTrack.h"

namespace Engine {

namespace {

// Frame times add up in float; a tween this close to its start or end counts as there, so that five
// frames of 0.02 s end a 0.1 s tween in the fifth frame and not the sixth.
constexpr double kTimeEpsilon = 1e-6;
// Infinity minus a start or a delay is still infinity, so every item passes its start and end
// tests, nested ones too.
constexpr double kToTheEnd = std::numeric_limits<double>::infinity();

// The argument order matters: a NaN compares false and comes out as 0, like a negative time.
float NonNegative(float seconds) { return std::max(0.0f, seconds); }

// Bound to the GameObject, which is also what CompleteAll and KillAll look for when given a
// Transform.
TweenAccess<Vector3> LocalPosition(Transform& transform) {
    return BindProperty(
        transform.gameObject(), [](GameObject& o) { return o.transform().localPosition(); },
        [](GameObject& o, const Vector3& p) { o.transform().SetLocalPosition(p); });
}

// Each write rereads the whole position and replaces one coordinate, so tweens of x and y can run
// side by side.
TweenAccess<float> LocalCoordinate(Transform& transform, int i) {
    return BindProperty(
        transform.gameObject(), [i](GameObject& o) { return o.transform().localPosition()[i]; },
        [i](GameObject& o, float value) {
            Vector3 p = o.transform().localPosition();
            p[i] = value;
            o.transform().SetLocalPosition(p);
        });
}

TweenAccess<Quaternion> LocalRotation(Transform& transform) {
    return BindProperty(
        transform.gameObject(), [](GameObject& o) { return o.transform().localRotation(); },
        [](GameObject& o, const Quaternion& r) { o.transform().SetLocalRotation(r); });
}

}  // namespace

TweenManager::TweenManager(World& world) : world_(&world) { slots_.emplace_back(); }

TweenManager::~TweenManager() = default;

// ---- creation ----

Tween TweenManager::Create(Ref<Object> target, bool hasTarget, std::unique_ptr<TweenTrack> track,
                           TweenDesc desc) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // On the heap, so a Record pointer stays valid when a callback creates tweens and slots_
    // reallocates.
    auto r = std::make_unique<Record>();
    // Tells a tween made without a target from one whose target is gone, since both can hold a
    // null reference.
    r->hasTarget = hasTarget;
    r->target = target;
    r->delay = NonNegative(desc.delay);
    r->duration = NonNegative(desc.duration);
    r->ease = desc.ease;
    r->unscaled = desc.unscaled;
    r->createdFrame = world_->time().frameCount;
    r->track = std::move(track);
    r->onComplete = std::move(desc.onComplete);
    slots_[slot].record = std::move(r);
    const Tween tween(*this, slot, slots_[slot].generation);
    order_.push_back(tween);
    return tween;
}

template <class V>
Tween TweenManager::ValueTween(const TweenAccess<V>& access, const V& to, TweenDesc desc) {
    auto track = std::make_unique<TweenValueTrack<V>>(access, to, desc.relative);
    return Create(access.owner, true, std::move(track), std::move(desc));
}

Tween TweenManager::MoveLocal(Transform& transform, const Vector3& to, TweenDesc desc) {
    return ValueTween(LocalPosition(transform), to, std::move(desc));
}

Tween TweenManager::MoveLocalCoordinate(Transform& transform, int axis, float to, TweenDesc desc) {
    return ValueTween(LocalCoordinate(transform, axis), to, std::move(desc));
}

Tween TweenManager::MoveLocalX(Transform& transform, float to, TweenDesc desc) {
    return MoveLocalCoordinate(transform, 0, to, std::move(desc));
}

Tween TweenManager::MoveLocalY(Transform& transform, float to, TweenDesc desc) {
    return MoveLocalCoordinate(transform, 1, to, std::move(desc));
}

Tween TweenManager::MoveLocalZ(Transform& transform, float to, TweenDesc desc) {
    return MoveLocalCoordinate(transform, 2, to, std::move(desc));
}

Tween TweenManager::RotateLocal(Transform& transform, const Vector3& eulerDegrees, TweenDesc desc) {
    const auto access = LocalRotation(transform);
    auto track = std::make_unique<TweenRotationTrack>(access, eulerDegrees, desc.relative);
    return Create(access.owner, true, std::move(track), std::move(desc));
}

Tween TweenManager::To(TweenAccess<float> access, float to, TweenDesc desc) {
    return ValueTween(access, to, std::move(desc));
}

Tween TweenManager::To(TweenAccess<Vector3> access, const Vector3& to, TweenDesc desc) {
    return ValueTween(access, to, std::move(desc));
}

Tween TweenManager::To(TweenAccess<Color> access, const Color& to, TweenDesc desc) {
    return ValueTween(access, to, std::move(desc));
}

Tween TweenManager::Delay(TweenDesc desc) { return Create(nullptr, false, nullptr, std::move(desc)); }

Tween TweenManager::Delay(Object& owner, TweenDesc desc) {
    return Create(Ref<Object>(owner), true, nullptr, std::move(desc));
}

Sequence TweenManager::CreateSequence(SequenceDesc desc) {
    const Tween tween = Create(Ref<Object>(desc.owner), desc.owner != nullptr, nullptr,
                               TweenDesc{.delay = desc.delay,
                                         .ease = Ease::Linear,
                                         .unscaled = desc.unscaled,
                                         .onComplete = std::move(desc.onComplete)});
    FindLive(tween)->isSequence = true;
    return Sequence(*this, tween.slot_, tween.generation_);
}

// ---- lookup ----

TweenManager::Record* TweenManager::Find(const Tween& tween) const {
    if (tween.manager_ != this || tween.slot_ == 0 || tween.slot_ >= slots_.size()) return nullptr;
    const Slot& slot = slots_[tween.slot_];
    return slot.generation == tween.generation_ ? slot.record.get() : nullptr;
}

// A killed or finished tween keeps its record until Sweep, so Find still returns it where this
// gives null.
TweenManager::Record* TweenManager::FindLive(const Tween& tween) const {
    Record* r = Find(tween);
    return r && IsLive(*r) ? r : nullptr;
}

bool TweenManager::TargetGone(const Record& r) {
    return r.hasTarget && (!r.target || r.target->destroyRequested());
}

// Tweens inside sequences stay in order_ and are counted as well as the sequence.
std::size_t TweenManager::activeCount() const {
    return static_cast<std::size_t>(std::count_if(order_.begin(), order_.end(),
                                                  [this](const Tween& t) { return FindLive(t) != nullptr; }));
}

// ---- the tween phase ----

void TweenManager::OnTweenStep(float dt) {
    const Time& time = world_->time();
    // Completions may start tweens (appended, and skipped: they begin next frame) or end others.
    const std::size_t count = order_.size();
    // Indexes and copies, because a completion may append to order_ and move its storage.
    for (std::size_t i = 0; i < count; ++i) {
        const Tween tween = order_[i];
        const Record* r = FindLive(tween);
        // A sequence drives its own items, so a child's unscaled setting has no effect.
        if (!r || r->inSequence || r->createdFrame == time.frameCount) continue;
        AdvanceTo(tween, r->elapsed + (r->unscaled ? time.unscaledDeltaTime : dt));
    }
    Sweep();
}

// Takes the tween's total elapsed time, delay included, so a large step needs no catching up. With
// a delay of 0.2, a duration of 0.4 and elapsed 0.3, local is 0.1 and progress 0.25.
void TweenManager::AdvanceTo(const Tween& tween, double elapsed) {
    Record* r = FindLive(tween);
    if (!r) return;
    if (TargetGone(*r)) return Kill(tween);
    r->stepped = true;
    r->elapsed = elapsed;
    const double local = elapsed - r->delay;
    if (local < -kTimeEpsilon) return;
    if (r->state == State::Waiting) {
        Begin(tween);
        if (!FindLive(tween)) return;
    }
    // A duration of 0 ends here, so the division below never sees it.
    if (local >= r->duration - kTimeEpsilon) return Finish(tween);
    if (r->isSequence) return AdvanceItems(tween, local);
    const float progress = local <= kTimeEpsilon ? 0.0f : static_cast<float>(local / r->duration);
    if (r->track) Guard(tween, [&] { r->track->Apply(Evaluate(r->ease, progress)); });
}

void TweenManager::Begin(const Tween& tween) {
    Record& r = *FindLive(tween);
    // Set before the track runs; afterwards it would overwrite the Killed state that Guard sets on
    // an exception.
    r.state = State::Running;
    r.stepped = true;  // from here on the timeline of a sequence stays as it is
    // Items run in order of their ends, so a large step fires a callback at 0.1 before completing
    // a tween that ends at 0.3. The stable sort keeps insertion order for equal ends.
    if (r.isSequence)
        std::stable_sort(r.items.begin(), r.items.end(),
                         [](const Item& a, const Item& b) { return a.end < b.end; });
    else if (r.track)
        Guard(tween, [&] { r.track->Begin(); });
}

void TweenManager::Finish(const Tween& tween) {
    Record* r = FindLive(tween);
    if (!r) return;
    // Completing during the delay still has to begin first: a relative tween needs its start value
    // to know its end.
    if (r->state == State::Waiting) {
        Begin(tween);
        if (!FindLive(tween)) return;
    }
    if (r->isSequence)
        AdvanceItems(tween, kToTheEnd);
    else if (r->track)
        Guard(tween, [&] { r->track->End(); });
    // A callback of the sequence, or a throwing track, may have ended it already.
    if (!FindLive(tween)) return;
    // Marked before the callback, so a Kill or Complete from inside it finds nothing live and
    // cannot recurse.
    r->state = State::Done;
    if (!r->onComplete) return;
    const auto onComplete = std::move(r->onComplete);
    world_->Dispatch("tween completion", onComplete);
}

void TweenManager::AdvanceItems(const Tween& sequence, double local) {
    Record& s = *FindLive(sequence);
    // The item list no longer changes once the sequence has begun; only the flags do.
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        if (!FindLive(sequence)) return;  // a callback killed or completed the sequence
        Item& item = s.items[i];
        if (item.done || local < item.at - kTimeEpsilon) continue;
        if (item.child == Tween{}) {
            // Set first: a callback that completes its own sequence re-enters this loop, and must
            // not fire twice.
            item.done = true;
            if (item.callback) world_->Dispatch("sequence callback", item.callback);
            continue;
        }
        // The child subtracts its own delay: at sequence time 0.8, an item at 0.5 gets 0.3.
        AdvanceTo(item.child, local - item.at);
        if (!FindLive(item.child)) item.done = true;
    }
}

template <class F>
void TweenManager::Guard(const Tween& tween, F&& f) {
    if (!SafeCall(world_->log(), "tween", std::forward<F>(f))) Kill(tween);
}

void TweenManager::Sweep() {
    std::erase_if(order_, [this](const Tween& tween) {
        Record* r = Find(tween);
        if (r && IsLive(*r)) return false;
        if (r) {
            Slot& slot = slots_[tween.slot_];
            slot.record.reset();
            // From here on each handle still pointing at this slot is stale, even after its reuse.
            ++slot.generation;
            free_.push_back(tween.slot_);
        }
        return true;
    });
}

// ---- ending tweens ----

void TweenManager::Kill(const Tween& tween) {
    Record* r = FindLive(tween);
    if (!r) return;
    r->state = State::Killed;
    // Recursion reaches nested sequences; a callback item's null child and an already finished
    // child fall out at the lookup.
    for (const Item& item : r->items) Kill(item.child);
}

void TweenManager::Complete(const Tween& tween) {
    Record* r = FindLive(tween);
    if (!r) return;
    if (TargetGone(*r)) return Kill(tween);
    Finish(tween);
}

// Picks tweens by target but passes over those inside a sequence, even when they move this object;
// a sequence matches by its owner.
int TweenManager::EndAllOf(const Object& target, bool complete) {
    // Collected first, since completions may append to order_ during the loop.
    std::vector<Tween> matching;
    for (const Tween& tween : order_)
        if (const Record* r = FindLive(tween);
            r && !r->inSequence && r->hasTarget && r->target.Get() == &target)
            matching.push_back(tween);
    int ended = 0;
    for (const Tween& tween : matching) {
        if (!FindLive(tween)) continue;  // an earlier completion ended it
        if (complete)
            Complete(tween);
        else
            Kill(tween);
        ++ended;
    }
    return ended;
}

int TweenManager::CompleteAll(const Object& target) { return EndAllOf(target, true); }
int TweenManager::CompleteAll(const Transform& target) { return EndAllOf(target.gameObject(), true); }
int TweenManager::KillAll(const Object& target) { return EndAllOf(target, false); }
int TweenManager::KillAll(const Transform& target) { return EndAllOf(target.gameObject(), false); }

// ---- building sequences ----

TweenManager::Record* TweenManager::BuildableSequence(const Tween& sequence, const char* what) {
    Record* s = FindLive(sequence);
    // A nested sequence is closed because its parent has already fixed the item's end from its
    // duration.
    if (s && s->isSequence && !s->stepped && !s->inSequence) return s;
    world_->log().Error(std::string("tween sequence: cannot ") + what +
                        ": it has begun, has ended or sits inside another sequence");
    return nullptr;
}

void TweenManager::SequenceInsert(const Tween& sequence, float at, const Tween& child) {
    Record* s = BuildableSequence(sequence, "add a tween");
    if (!s) return;
    Record* c = FindLive(child);
    // The last test keeps a sequence out of itself; longer cycles cannot form, because a nested
    // sequence accepts no children.
    if (!c || c->stepped || c->inSequence || child == sequence) {
        world_->log().Error("tween sequence: a tween joins one sequence only, before it has advanced");
        return;
    }
    at = NonNegative(at);
    c->inSequence = true;
    const float end = at + c->delay + c->duration;
    s->items.push_back({at, end, child, {}});
    s->lastStart = at;
    // Appending 0.4 s, an interval of 0.1 s and a callback puts the callback at 0.5; joining 0.2 s
    // then starts at 0.5 too and makes the duration 0.7.
    s->duration = std::max(s->duration, end);
}

void TweenManager::SequenceInsertCallback(const Tween& sequence, float at, std::function<void()> callback) {
    Record* s = BuildableSequence(sequence, "add a callback");
    if (!s) return;
    at = NonNegative(at);
    s->items.push_back({at, at, Tween{}, std::move(callback)});
    s->lastStart = at;
    s->duration = std::max(s->duration, at);
}

void TweenManager::SequenceExtend(const Tween& sequence, float seconds) {
    // Leaves lastStart alone, so a Join after an interval starts with the item before the wait.
    if (Record* s = BuildableSequence(sequence, "add an interval")) s->duration += NonNegative(seconds);
}

float TweenManager::SequenceDuration(const Tween& sequence) const {
    // Find, not FindLive: an ended sequence still reports its length until Sweep.
    const Record* s = Find(sequence);
    return s ? s->duration : 0.0f;
}

float TweenManager::SequenceLastStart(const Tween& sequence) const {
    const Record* s = Find(sequence);
    return s ? s->lastStart : 0.0f;
}

}  // namespace Engine
