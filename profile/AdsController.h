// The game's one link to the advertising SDK, for the whole run: it initializes the SDK, keeps one
// interstitial loaded (shown when a player leaves a match), and offers a bottom banner (hidden in
// the main menu) and a rewarded video. Every SDK event arrives on the SDK's thread and is handed to
// the main-thread executor of the world whose controller asked, where the work below runs.
//
// Retries: a failed interstitial is tried again 20 s later, five loads in a row at most for the
// run; a failed banner every 20 s without limit; a rewarded video by one check 20 s after its load
// started. While a full-screen ad is on screen the game is muted. A video watched to its end and
// closed raises eGameEvent_RewardVideoSuccess once.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/SimulatedAds.h"
#include "platform/core/Component.h"
#include "profile/AdsSettings.h"

namespace Ads {
class ActionQueue;
}

class AdsController final : public Engine::Component {
public:
    static constexpr float RetrySeconds = 20.0f;
    static constexpr int MaxInterstitialFailures = 5;

    explicit AdsController(Engine::GameObject& owner) : Component(owner) {}

    // This world's controller, or null.
    static AdsController* mInstance();

    void ShowInterstitial();
    void ShowBanner();
    void HideBanner();
    void DestroyBannerAd();
    void ShowRewardedVideo();
    void DestroyInterstitialAd();

    // State, read by tests.
    bool finishLoadBanner = false;
    bool isLoadingInterstitial = false;
    int interstitialFailedCnt = 0;
    bool isRewardVideoReadyForPlay = false;
    bool isVideoAdLoading = false;
    bool isWatchFinish = false;
    Ads::AdId bannerView = 0;
    Ads::AdId interstitialAd = 0;
    Ads::AdId rewardedAd = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RequestAndLoadInterstitialAd();
    void IVShowBanner();
    void RequestBannerAd();
    void WaitRequestBanner();
    void RequestAndLoadRewardedAd();
    void IKRequestRewardAd();
    void OnInterstitialLoaded();
    void OnInterstitialFailed();
    void OnFullScreenOpening();
    void OnInterstitialClosed();
    void OnBannerLoaded();
    void OnBannerFailed();
    void OnRewardedLoaded();
    void OnRewardedFailed();
    void OnRewardEarned();
    void OnRewardedClosed();
    void SetMasterVolume(float volume);
    // An SDK event handler that runs `work` on this world's main thread, if the controller lives.
    std::function<void()> OnMain(void (AdsController::*work)());
    Ads::SimulatedAds& sdk();

    std::string rewardId_;
    AdsSettings settings_;
    bool duplicate_ = false;
    std::shared_ptr<Ads::ActionQueue> queue_;
};
