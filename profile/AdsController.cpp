/*
 * Loads, shows and retries three kinds of ad for the one active controller of a world. Awake
 * claims the world's slot and takes the main-thread queue; Start configures the SDK, whose
 * initialization callback requests the first interstitial. SDK events go through OnMain, which
 * posts the matching handler to that queue. The handlers update the state flags and start the next
 * load, at once or delayed through Invoke. An ad id of 0 means that no such ad exists.
 */
#include "profile/AdsController.h"

#include "foundation/EventCenter.h"
#include "platform/ads/MainThreadExecutor.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/InstanceSlot.h"
#include "platform/core/World.h"

namespace {

// Keys of the delayed calls: CancelInvoke drops a pending call only when given the key that Invoke
// was given.
constexpr const char* kRequestInterstitial = "RequestAndLoadInterstitialAd";
constexpr const char* kShowBanner = "IVShowBanner";
constexpr const char* kWaitRequestBanner = "WaitRequestBanner";
constexpr const char* kRequestReward = "IKRequestRewardAd";
constexpr float kBannerDelay = 2.0f;

// Adapts a handler without arguments to an event that carries some, such as the message of a
// failed load, which is dropped.
template <class... Args>
auto Ignore(std::function<void()> f) {
    return [f = std::move(f)](const Args&...) { f(); };
}

}  // namespace

AdsController* AdsController::mInstance() { return Engine::Slot<AdsController>().Get(); }

Ads::SimulatedAds& AdsController::sdk() { return world().Local<Ads::SimulatedAds>(); }

void AdsController::Awake() {
    world().app().targetFrameRate = 60;
    // A second controller does nothing and goes in its first frame (an object cannot be taken
    // down while it is being woken).
    if (mInstance()) {
        duplicate_ = true;
        return;
    }
    Engine::Slot<AdsController>() = this;
    world().DontDestroyOnLoad(gameObject());
    // Needed before any ad is requested, since OnMain copies this pointer into the callbacks it
    // makes.
    queue_ = Ads::MainThreadExecutor::Current().queue();
}

void AdsController::OnDestroy() {
    // A duplicate never took the slot and scheduled nothing, so it has nothing to undo.
    if (duplicate_) return;
    CancelInvoke();
    if (Engine::Slot<AdsController>().Get() == this) Engine::Slot<AdsController>().Reset();
}

void AdsController::Start() {
    if (duplicate_) {
        world().Destroy(gameObject());
        return;
    }
    rewardId_ = settings_.rewardedUnitId;
    sdk().SetPauseOnBackground(true);
    sdk().SetRequestConfiguration(settings_.testDevices);
    // Only the interstitial is loaded ahead. The banner and the rewarded video wait for the first
    // ShowBanner or ShowRewardedVideo.
    sdk().Initialize(OnMain(&AdsController::RequestAndLoadInterstitialAd));
}

std::function<void()> AdsController::OnMain(void (AdsController::*work)()) {
    // Runs on the SDK's thread: it only posts. The post reaches the world that asked, whose frame
    // checks that the controller still lives.
    Engine::Ref<AdsController> self(this);
    // A local copy, because naming queue_ inside the lambda would capture this and read the
    // controller on the SDK's thread.
    std::shared_ptr<Ads::ActionQueue> queue = queue_;
    return [queue, self, work] {
        queue->Post([self, work] {
            if (AdsController* controller = self.Get()) (controller->*work)();
        });
    };
}

void AdsController::SetMasterVolume(float volume) { world().Local<Engine::AudioSystem>().SetMasterVolume(volume); }

// ---- interstitial --------------------------------------------------------------------------------

void AdsController::RequestAndLoadInterstitialAd() {
    // The failure count returns to 0 only on a successful load, so once it stands at 5 this guard
    // stays shut.
    if (isLoadingInterstitial || interstitialFailedCnt >= MaxInterstitialFailures) return;
    // A request may come before a scheduled retry is due; the retry is dropped so that it does not
    // follow this load.
    CancelInvoke(kRequestInterstitial);
    isLoadingInterstitial = true;
    DestroyInterstitialAd();
    Ads::AdEvents events;
    events.loaded = OnMain(&AdsController::OnInterstitialLoaded);
    events.failedToLoad = Ignore<std::string>(OnMain(&AdsController::OnInterstitialFailed));
    events.opening = OnMain(&AdsController::OnFullScreenOpening);
    events.closed = OnMain(&AdsController::OnInterstitialClosed);
    interstitialAd = sdk().Create(Ads::AdKind::Interstitial, settings_.interstitialUnitId, std::move(events));
    sdk().Load(interstitialAd);
}

void AdsController::OnInterstitialLoaded() {
    interstitialFailedCnt = 0;
    isLoadingInterstitial = false;
}

void AdsController::OnInterstitialFailed() {
    isLoadingInterstitial = false;
    // Scheduled even after the fifth failure: the count is then 5, and the call made 20 s later
    // returns at its guard.
    Invoke(kRequestInterstitial, RetrySeconds, [this] { RequestAndLoadInterstitialAd(); });
    ++interstitialFailedCnt;
}

void AdsController::OnFullScreenOpening() { SetMasterVolume(0.0f); }

void AdsController::OnInterstitialClosed() {
    SetMasterVolume(1.0f);
    // Prepares the ad for the next ShowInterstitial, which itself never starts a load.
    RequestAndLoadInterstitialAd();
}

void AdsController::ShowInterstitial() {
    if (interstitialAd != 0 && sdk().IsLoaded(interstitialAd)) sdk().Show(interstitialAd);
}

void AdsController::DestroyInterstitialAd() {
    if (interstitialAd == 0) return;
    sdk().Destroy(interstitialAd);
    interstitialAd = 0;
}

// ---- banner ----------------------------------------------------------------------------------------

void AdsController::ShowBanner() { Invoke(kShowBanner, kBannerDelay, [this] { IVShowBanner(); }); }

// Runs 2 s after ShowBanner and looks at the scene of that moment, so a player who is back in
// "Main" by then does not get the existing banner shown.
void AdsController::IVShowBanner() {
    if (bannerView == 0) {
        RequestBannerAd();
    } else if (world().activeScene() != "Main") {
        sdk().Show(bannerView);
    }
}

void AdsController::RequestBannerAd() {
    DestroyBannerAd();
    Ads::AdEvents events;
    events.loaded = OnMain(&AdsController::OnBannerLoaded);
    events.failedToLoad = Ignore<std::string>(OnMain(&AdsController::OnBannerFailed));
    bannerView = sdk().Create(Ads::AdKind::Banner, settings_.bannerUnitId, std::move(events));
    sdk().Load(bannerView);
}

void AdsController::OnBannerLoaded() {
    finishLoadBanner = true;
    // The scene can change while the banner loads, so it is checked again on arrival.
    if (world().activeScene() == "Main") HideBanner();
}

void AdsController::OnBannerFailed() {
    finishLoadBanner = false;
    Invoke(kWaitRequestBanner, RetrySeconds, [this] { WaitRequestBanner(); });
}

void AdsController::WaitRequestBanner() {
    // A banner that has loaded during the 20 s wait makes the retry needless.
    if (!finishLoadBanner) RequestBannerAd();
}

void AdsController::HideBanner() {
    if (bannerView != 0) sdk().Hide(bannerView);
}

void AdsController::DestroyBannerAd() {
    if (bannerView == 0) return;
    sdk().Destroy(bannerView);
    bannerView = 0;
}

// ---- rewarded video ------------------------------------------------------------------------------

void AdsController::RequestAndLoadRewardedAd() {
    // Drops the check left by an earlier load, so that only the one scheduled below is pending.
    CancelInvoke(kRequestReward);
    isRewardVideoReadyForPlay = false;
    isVideoAdLoading = true;
    if (rewardedAd != 0) sdk().Destroy(rewardedAd);
    Ads::AdEvents events;
    events.loaded = OnMain(&AdsController::OnRewardedLoaded);
    events.failedToLoad = Ignore<std::string>(OnMain(&AdsController::OnRewardedFailed));
    events.opening = OnMain(&AdsController::OnFullScreenOpening);
    events.failedToShow = Ignore<std::string>(OnMain(&AdsController::OnRewardedFailed));
    events.rewardEarned = OnMain(&AdsController::OnRewardEarned);
    events.closed = OnMain(&AdsController::OnRewardedClosed);
    rewardedAd = sdk().Create(Ads::AdKind::Rewarded, rewardId_, std::move(events));
    sdk().Load(rewardedAd);
    // Counted from the start of the load, not from its failure: a load that fails after 5 s is
    // repeated 15 s later, and one that has succeeded by then is left alone.
    Invoke(kRequestReward, RetrySeconds, [this] { IKRequestRewardAd(); });
}

void AdsController::IKRequestRewardAd() {
    if (!isRewardVideoReadyForPlay && !isVideoAdLoading) RequestAndLoadRewardedAd();
}

void AdsController::OnRewardedLoaded() {
    isRewardVideoReadyForPlay = true;
    isVideoAdLoading = false;
}

void AdsController::OnRewardedFailed() { isVideoAdLoading = false; }

// Earning only sets the flag. The game event is raised by OnRewardedClosed, so a video closed
// without being earned raises none.
void AdsController::OnRewardEarned() { isWatchFinish = true; }

void AdsController::OnRewardedClosed() {
    SetMasterVolume(1.0f);
    isVideoAdLoading = false;
    if (isWatchFinish) {
        isWatchFinish = false;  // one reward per video watched
        Quorvel::Client::Game::Common::EventCenter::Broadcast(
            Quorvel::Client::Game::Common::EGameEvent::eGameEvent_RewardVideoSuccess);
    }
    // A listener of the event may already have started a load through ShowRewardedVideo; the flag
    // is then true and a second load is not begun.
    if (!isVideoAdLoading) RequestAndLoadRewardedAd();
}

void AdsController::ShowRewardedVideo() {
    if (isRewardVideoReadyForPlay && rewardedAd != 0 && sdk().IsLoaded(rewardedAd)) {
        isWatchFinish = false;
        sdk().Show(rewardedAd);
    } else if (!isVideoAdLoading) {
        // Nothing is shown on this call or when the load ends; the player has to ask again.
        RequestAndLoadRewardedAd();
    }
}
