// Hands work from any thread to one world's main thread: Post queues an action under a lock, and
// the world runs what was queued at the start of its next frame (the network receive point), in
// the order it was posted. The queue is shared, so a thread that posts after the world has gone
// posts into a queue nobody runs, never into freed memory.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/FrameHook.h"

namespace Engine {
class World;
}

namespace Ads {

class ActionQueue {
public:
    void Post(std::function<void()> action);
    // Takes everything queued so far, oldest first.
    std::vector<std::function<void()>> TakeAll();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> actions_;
};

class MainThreadExecutor final : public Engine::FrameHook {
public:
    explicit MainThreadExecutor(Engine::World& world) : world_(world) {}

    // The current world's executor.
    static MainThreadExecutor& Current();

    // The queue threads post into; keep it, not the executor.
    std::shared_ptr<ActionQueue> queue() const { return queue_; }
    // Runs every action posted so far (also called by the frame).
    void RunPending();

    void OnNetworkReceive() override { RunPending(); }

private:
    Engine::World& world_;
    std::shared_ptr<ActionQueue> queue_ = std::make_shared<ActionQueue>();
};

}  // namespace Ads
