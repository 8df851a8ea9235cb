// Runs the world's routines: each one belongs to a component and resumes when its wait is over.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Engine {

class Component;
class EngineLog;

class RoutineRunner {
public:
    explicit RoutineRunner(EngineLog& log) : log_(&log) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    RoutineId Start(Component& owner, Routine routine, float now, int frame);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    // Resumes every routine due in the routine phase (seconds, next frame, until).
    void RunDue(float now, int frame);
    // Resumes the routines waiting for the end of the frame.
    void RunEndOfFrame(float now, int frame);
    bool IsRunning(RoutineId id) const;
    std::size_t count() const;

private:
    struct Entry {
        RoutineId id;
        Ref<Component> owner;
        Routine::Handle handle;
        float resumeAt = 0.0f;
        int waitFrame = 0;  // frame in which the current wait began
    };
    bool IsDue(const Entry& e, float now, int frame, bool endOfFrame) const;
    enum class Outcome { Waiting, Finished, StoppedItself };
    Outcome Resume(Entry& e, float now, int frame);
    void Run(float now, int frame, bool endOfFrame);
    void Compact();
    void Drop(Entry& e);

    EngineLog* log_;
    std::vector<Entry> entries_;  // start order, which is also the resume order
    RoutineId nextId_ = 1;
    Routine::Handle current_;       // the routine being resumed right now
    bool currentStopped_ = false;   // it asked to be stopped while running
};

}  // namespace Engine
