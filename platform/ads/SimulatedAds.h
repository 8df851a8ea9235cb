// Our own stand-in for a mobile advertising SDK, behaving as one does: initialization, request
// configuration, banners, interstitials and rewarded videos that load over a network for a while and
// may fail, and every event reported from the SDK's own thread. Switches make it fail: no network
// (every load fails), failed loads (the network answers with no ad). The viewer is simulated too:
// CloseShown closes what is on screen, with the reward earned or not.
//
// Events run on the SDK's worker thread, one at a time, in the order they happened; a handler
// must hand its work to the main thread (MainThreadExecutor) and touch nothing else.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Ads {

enum class AdKind { Banner, Interstitial, Rewarded };

using AdId = std::uint32_t;

struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string&)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string&)> failedToShow;
    std::function<void()> closed;
    std::function<void()> rewardEarned;
};

struct SimulatedAdsDesc {
    int loadMilliseconds = 300;  // how long a load takes on the worker
    bool network = true;
    bool failLoads = false;
};

class SimulatedAds {
public:
    explicit SimulatedAds(SimulatedAdsDesc desc = {});
    ~SimulatedAds();
    SimulatedAds(const SimulatedAds&) = delete;
    SimulatedAds& operator=(const SimulatedAds&) = delete;

    void SetNetwork(bool available) { network_ = available; }
    void SetFailLoads(bool fail) { failLoads_ = fail; }
    void SetLoadMilliseconds(int ms) { loadMilliseconds_ = ms; }

    void SetPauseOnBackground(bool pause) { pauseOnBackground_ = pause; }
    bool pauseOnBackground() const { return pauseOnBackground_; }
    void SetRequestConfiguration(std::vector<std::string> testDevices);
    std::vector<std::string> testDevices() const;
    // Completes on the worker.
    void Initialize(std::function<void()> onComplete);

    AdId Create(AdKind kind, std::string unitId, AdEvents events);
    // Starts a load; loaded or failedToLoad follows on the worker.
    void Load(AdId id);
    bool IsLoaded(AdId id) const;
    // A loaded interstitial or video opens (opening); a banner is shown once it has loaded.
    void Show(AdId id);
    void Hide(AdId id);
    void Destroy(AdId id);

    // The simulated viewer: closes the full-screen ad on screen; a rewarded video watched to its
    // end earns the reward first. False when none is on screen.
    bool CloseShown(bool watchedToEnd);
    // The full-screen ad on screen, or 0.
    AdId shown() const;
    bool bannerVisible(AdId id) const;
    // Loads asked for so far, of one kind.
    int loadsRequested(AdKind kind) const;
    // Blocks until the worker has run every task queued so far.
    void WaitIdle();

private:
    struct Ad {
        AdKind kind;
        std::string unitId;
        AdEvents events;
        bool loaded = false;
        bool hidden = false;
        bool visible = false;  // a banner on screen
    };
    void Run(std::function<void()> task);
    void Work();

    std::atomic<int> loadMilliseconds_;
    std::atomic<bool> network_;
    std::atomic<bool> failLoads_;
    std::atomic<bool> pauseOnBackground_ = false;

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    bool busy_ = false;
    bool stopping_ = false;
    std::map<AdId, Ad> ads_;
    AdId nextId_ = 1;
    AdId shown_ = 0;
    std::vector<std::string> testDevices_;
    std::map<AdKind, int> loads_;
    std::thread worker_;
};

}  // namespace Ads
