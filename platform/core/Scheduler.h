// Delayed operations by name on a component (Invoke, InvokeRepeating, CancelInvoke). Due
// operations run in the routine phase of the frame, earliest first, then in scheduling order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace Engine {

class Component;
class EngineLog;

class Scheduler {
public:
    explicit Scheduler(EngineLog& log) : log_(&log) {}

    // interval <= 0 runs once.
    void Schedule(Component& owner, std::string name, float due, float interval, std::function<void()> action);
    void Cancel(const Component& owner, std::string_view name);
    void CancelAll(const Component& owner);
    bool IsScheduled(const Component& owner, std::string_view name) const;
    void RunDue(float now, int frame);
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        Ref<Component> owner;
        std::string name;
        float due;
        float interval;
        std::function<void()> action;
        std::uint64_t order;
        int frame;  // frame in which it was scheduled; it runs in a later frame at the earliest
        bool cancelled = false;
    };
    EngineLog* log_;
    std::vector<Entry> entries_;
    std::uint64_t nextOrder_ = 0;
    int currentFrame_ = 0;
};

}  // namespace Engine
