/*
 * Keeps named, delayed calls for components and runs them when their time comes. Schedule appends
 * an entry, Cancel and CancelAll only flag entries, and RunDue collects the due ones, sorts them,
 * calls them and then erases what is finished, cancelled or without an owner. Nothing is erased
 * before that last step, because RunDue works with indices into entries_ while actions may call
 * back into the scheduler.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/EngineLog.h"
#include "platform/core/SafeCall.h"

namespace Engine {

void Scheduler::Schedule(Component& owner, std::string name, float due, float interval,
                         std::function<void()> action) {
    entries_.push_back({Ref<Component>(owner), std::move(name), due, interval, std::move(action), nextOrder_++,
                        currentFrame_});
}

// Several entries may share a name on one owner; all of them are cancelled.
void Scheduler::Cancel(const Component& owner, std::string_view name) {
    for (Entry& e : entries_)
        if (e.owner.Get() == &owner && e.name == name) e.cancelled = true;
}

void Scheduler::CancelAll(const Component& owner) {
    for (Entry& e : entries_)
        if (e.owner.Get() == &owner) e.cancelled = true;
}

bool Scheduler::IsScheduled(const Component& owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.cancelled && e.owner.Get() == &owner && e.name == name;
    });
}

void Scheduler::RunDue(float now, int frame) {
    currentFrame_ = frame;
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // The frame test keeps an entry scheduled by an action of this pass out of later passes
        // with the same frame number.
        if (!e.cancelled && e.frame < frame && e.due <= now) due.push_back(i);
    }
    std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
        return entries_[a].due < entries_[b].due ||
               (entries_[a].due == entries_[b].due && entries_[a].order < entries_[b].order);
    });
    for (std::size_t i : due) {
        // Indices stay valid: new entries are appended and nothing is erased until the end.
        if (entries_[i].cancelled || !entries_[i].owner) continue;
        // Copies: the action may schedule more (growing the vector) or cancel its own entry.
        auto action = entries_[i].action;
        const std::string name = entries_[i].name;
        if (entries_[i].interval > 0.0f) {
            // Stepping from the old due time, not from now, keeps the rhythm free of drift. With
            // due 1.0, interval 0.5 and now 2.2 the action runs once and due becomes 1.5, so
            // missed runs are caught up one per pass.
            entries_[i].due += entries_[i].interval;
        } else {
            // Flagged before the action runs, so that the action sees its name as free and may
            // schedule it again.
            entries_[i].cancelled = true;
        }
        SafeCall(*log_, "delayed operation " + name, action);
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.cancelled || !e.owner; }),
                   entries_.end());
}

}  // namespace Engine
