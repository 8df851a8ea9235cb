/*
 * Swaps the queued actions out under the lock and runs them after it is released, on the thread
 * that calls RunPending.
 */
#include "platform/ads/MainThreadExecutor.h"

#include "platform/core/World.h"

namespace Ads {

void ActionQueue::Post(std::function<void()> action) {
    const std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
}

std::vector<std::function<void()>> ActionQueue::TakeAll() {
    const std::lock_guard lock(mutex_);
    return std::exchange(actions_, {});
}

MainThreadExecutor& MainThreadExecutor::Current() { return Engine::World::Current().Local<MainThreadExecutor>(); }

void MainThreadExecutor::RunPending() {
    // An action may itself post: the lock is free by now, and the new action waits for the next
    // call.
    for (std::function<void()>& action : queue_->TakeAll()) world_.Dispatch("ads main-thread action", action);
}

}  // namespace Ads
