/*
 * Keeps a table of ads and a queue of tasks, both guarded by one mutex, while a single worker
 * thread runs the loads and event handlers in turn. Handlers are copied out under the mutex and
 * called after it is released, so they may call back into this class, WaitIdle excepted. An ad
 * goes from Create through Load to Show; a full-screen ad then holds the one slot, shown_, until
 * CloseShown or Destroy frees it.
 */
#include "platform/ads/SimulatedAds.h"

#include <chrono>

namespace Ads {

SimulatedAds::SimulatedAds(SimulatedAdsDesc desc)
    : loadMilliseconds_(desc.loadMilliseconds), network_(desc.network), failLoads_(desc.failLoads) {
    worker_ = std::thread([this] { Work(); });
}

SimulatedAds::~SimulatedAds() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex, so that the worker cannot miss it between testing its condition and
        // going to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    // A task already running is finished first, so a 300 ms load under way can hold up destruction
    // for about that long.
    worker_.join();
}

void SimulatedAds::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (stopping_) return;  // what is still queued goes with the SDK
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        // The task runs unlocked because it may take the mutex itself or queue more work; busy_
        // stands for it now that it has left the queue.
        lock.unlock();
        task();
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
}

void SimulatedAds::Run(std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

// Must not be called from a handler: busy_ stays true until that handler returns, so the wait
// would never end.
void SimulatedAds::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void SimulatedAds::SetRequestConfiguration(std::vector<std::string> testDevices) {
    const std::lock_guard lock(mutex_);
    testDevices_ = std::move(testDevices);
}

std::vector<std::string> SimulatedAds::testDevices() const {
    const std::lock_guard lock(mutex_);
    return testDevices_;
}

void SimulatedAds::Initialize(std::function<void()> onComplete) { Run(std::move(onComplete)); }

AdId SimulatedAds::Create(AdKind kind, std::string unitId, AdEvents events) {
    const std::lock_guard lock(mutex_);
    const AdId id = nextId_++;
    ads_.emplace(id, Ad{.kind = kind, .unitId = std::move(unitId), .events = std::move(events)});
    return id;
}

void SimulatedAds::Load(AdId id) {
    {
        const std::lock_guard lock(mutex_);
        const auto it = ads_.find(id);
        if (it == ads_.end()) return;
        ++loads_[it->second.kind];
    }
    Run([this, id] {
        // The sleep occupies the worker, so loads run one after another: two queued together at
        // 300 ms finish after about 600 ms, and other events wait behind them.
        std::this_thread::sleep_for(std::chrono::milliseconds(loadMilliseconds_.load()));
        // The switches are read after the wait, so a change made while the load is under way still
        // decides its result.
        const char* failure = !network_ ? "no network" : failLoads_ ? "no ad to show" : nullptr;
        AdEvents events;
        {
            const std::lock_guard lock(mutex_);
            const auto it = ads_.find(id);
            if (it == ads_.end()) return;  // destroyed while loading
            Ad& ad = it->second;
            ad.loaded = failure == nullptr;
            // A Hide during the load keeps the banner off screen; a banner that was not hidden
            // appears without a Show.
            if (ad.loaded && ad.kind == AdKind::Banner) ad.visible = !ad.hidden;
            events = ad.events;
        }
        if (failure) {
            if (events.failedToLoad) events.failedToLoad(failure);
        } else if (events.loaded) {
            events.loaded();
        }
    });
}

bool SimulatedAds::IsLoaded(AdId id) const {
    const std::lock_guard lock(mutex_);
    const auto it = ads_.find(id);
    return it != ads_.end() && it->second.loaded;
}

void SimulatedAds::Show(AdId id) {
    std::function<void()> opening;
    std::function<void(const std::string&)> failed;
    {
        const std::lock_guard lock(mutex_);
        const auto it = ads_.find(id);
        if (it == ads_.end()) return;
        Ad& ad = it->second;
        if (ad.kind == AdKind::Banner) {
            ad.hidden = false;
            ad.visible = ad.loaded;
            return;
        }
        if (!ad.loaded || shown_ != 0) {
            failed = ad.events.failedToShow;
        } else {
            ad.loaded = false;  // one showing per load
            // The slot is taken here and not when opening runs, so a second Show made in between
            // already fails.
            shown_ = id;
            opening = ad.events.opening;
        }
    }
    Run([opening, failed] {
        if (opening) opening();
        if (failed) failed("nothing loaded to show");
    });
}

void SimulatedAds::Hide(AdId id) {
    const std::lock_guard lock(mutex_);
    if (const auto it = ads_.find(id); it != ads_.end()) {
        it->second.hidden = true;
        it->second.visible = false;
    }
}

void SimulatedAds::Destroy(AdId id) {
    const std::lock_guard lock(mutex_);
    ads_.erase(id);
    // Frees the slot without reporting closed; a CloseShown after this returns false.
    if (shown_ == id) shown_ = 0;
}

bool SimulatedAds::CloseShown(bool watchedToEnd) {
    AdEvents events;
    bool reward = false;
    {
        const std::lock_guard lock(mutex_);
        // Ids start at 1, so a shown_ of 0 finds no ad.
        const auto it = ads_.find(shown_);
        shown_ = 0;
        if (it == ads_.end()) return false;
        events = it->second.events;
        reward = watchedToEnd && it->second.kind == AdKind::Rewarded;
    }
    Run([events, reward] {
        if (reward && events.rewardEarned) events.rewardEarned();
        if (events.closed) events.closed();
    });
    return true;
}

AdId SimulatedAds::shown() const {
    const std::lock_guard lock(mutex_);
    return shown_;
}

bool SimulatedAds::bannerVisible(AdId id) const {
    const std::lock_guard lock(mutex_);
    const auto it = ads_.find(id);
    return it != ads_.end() && it->second.visible;
}

int SimulatedAds::loadsRequested(AdKind kind) const {
    const std::lock_guard lock(mutex_);
    const auto it = loads_.find(kind);
    return it == loads_.end() ? 0 : it->second;
}

}  // namespace Ads
