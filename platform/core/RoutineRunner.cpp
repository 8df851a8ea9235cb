/*
 * Resumes suspended coroutines on behalf of components, in the order they were started. Start runs
 * a routine up to its first wait and keeps it only if it is still waiting; Run later walks the
 * entries, asks IsDue which ones may go on and hands those to Resume. An empty handle marks a dead
 * entry, so stopping a routine leaves a hole that Compact removes after the pass.
 */
#include "platform/core/RoutineRunner.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/EngineLog.h"

namespace Engine {

RoutineRunner::~RoutineRunner() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

// The first step runs inside this call, so a routine that finishes without waiting never enters
// entries_ and IsRunning is false for the id returned. An empty routine gives 0, while real ids
// count up from 1.
RoutineId RoutineRunner::Start(Component& owner, Routine routine, float now, int frame) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    Entry e{nextId_++, Ref<Component>(owner), h};
    const Outcome outcome = Resume(e, now, frame);
    if (outcome == Outcome::Waiting)
        entries_.push_back(e);
    else
        h.destroy();
    return e.id;
}

// Clearing the handle is what marks the entry dead; the entry itself stays, because Run may be
// walking entries_ by index.
void RoutineRunner::Drop(Entry& e) {
    // A routine that stops itself is still executing: its frame is destroyed once it suspends.
    if (e.handle == current_)
        currentStopped_ = true;
    else
        e.handle.destroy();
    e.handle = {};
}

void RoutineRunner::Stop(RoutineId id) {
    for (Entry& e : entries_)
        if (e.id == id && e.handle) Drop(e);
}

void RoutineRunner::StopAll(const Component& owner) {
    for (Entry& e : entries_)
        if (e.handle && e.owner.Get() == &owner) Drop(e);
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return e.id == id && e.handle; });
}

std::size_t RoutineRunner::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.handle); }));
}

bool RoutineRunner::IsDue(const Entry& e, float now, int frame, bool endOfFrame) const {
    const WaitState& w = e.handle.promise().wait;
    // The end-of-frame pass takes only EndOfFrame waits, and the switch below never takes them, so
    // each wait belongs to one of the two passes.
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
    switch (w.kind) {
        case WaitKind::NextFrame: return frame > e.waitFrame;
        // A wait of 0.5 begun at time 2.0 in frame 120 has resumeAt 2.5 and goes on in the first
        // pass after frame 120 with now at 2.5 or more. A wait of 0 still costs one frame.
        case WaitKind::Seconds: return frame > e.waitFrame && now >= e.resumeAt;
        // There is no frame check here: the condition is asked in each pass, and an empty one
        // never comes true.
        case WaitKind::Until: return w.until && w.until();
        default: return false;
    }
}

RoutineRunner::Outcome RoutineRunner::Resume(Entry& e, float now, int frame) {
    Component* owner = e.owner.Get();
    // A routine whose owner is gone or inactive ends without running another step.
    if (!owner || !owner->gameObject().activeInHierarchy()) return Outcome::Finished;
    auto& promise = e.handle.promise();
    // The old wait is cleared first, so the routine's next wait does not inherit its seconds or
    // condition.
    promise.wait = {};
    // Routines may start or stop routines, so the running one is saved and restored.
    const Routine::Handle outer = std::exchange(current_, e.handle);
    const bool outerStopped = std::exchange(currentStopped_, false);
    e.handle.resume();
    const bool stoppedItself = std::exchange(currentStopped_, outerStopped);
    current_ = outer;
    // This comes before the promise is read: a routine that stopped itself is over, whatever it
    // did afterwards.
    if (stoppedItself) return Outcome::StoppedItself;
    if (promise.exception) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(promise.exception);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        log_->Error("routine threw: " + what);
        return Outcome::Finished;
    }
    if (e.handle.done()) return Outcome::Finished;
    e.waitFrame = frame;
    e.resumeAt = now + promise.wait.seconds;
    return Outcome::Waiting;
}

void RoutineRunner::Run(float now, int frame, bool endOfFrame) {
    // Routines started while this runs wait for the next pass.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry e = entries_[i];  // a copy: resuming may grow the vector
        if (!e.handle) continue;
        if (!e.owner || !e.owner->gameObject().activeInHierarchy()) {
            Drop(entries_[i]);
            continue;
        }
        if (!IsDue(e, now, frame, endOfFrame)) continue;
        const Outcome outcome = Resume(e, now, frame);
        // The slot is looked up again because entries_ may have moved while the routine ran.
        Entry& slot = entries_[i];
        switch (outcome) {
            case Outcome::Waiting:
                slot.waitFrame = e.waitFrame;
                slot.resumeAt = e.resumeAt;
                break;
            case Outcome::Finished:
                if (slot.handle) Drop(slot);
                break;
            case Outcome::StoppedItself:
                // Drop has already emptied the slot, so the copy holds the last handle to the
                // frame, which can go now that the routine has suspended.
                e.handle.destroy();
                break;
        }
    }
    Compact();
}

void RoutineRunner::RunDue(float now, int frame) { Run(now, frame, false); }
void RoutineRunner::RunEndOfFrame(float now, int frame) { Run(now, frame, true); }

void RoutineRunner::Compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                   entries_.end());
}

}  // namespace Engine
