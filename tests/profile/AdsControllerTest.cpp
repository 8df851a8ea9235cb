// The advertising controller on the simulated SDK: the interstitial's five loads with no network,
// showing it muted and loading the next, the rewarded video's reward raised exactly once, the banner
// hidden in the main menu, the single controller, and every SDK event reaching the main thread of
// the world that asked, in order.
#include "profile/AdsController.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/EventCenter.h"
#include "platform/ads/MainThreadExecutor.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "tests/support/common/LogCapture.h"

namespace {

using Ads::AdKind;
using Quorvel::Client::Game::Common::Callback;
using Quorvel::Client::Game::Common::EGameEvent;
using Quorvel::Client::Game::Common::EventCenter;

// One frame at 60 per second, so 60 frames are a second and 12 frames are 0.2 s in the waits
// below.
constexpr float kDt = 1.0f / 60.0f;

// Counts the rewards its world announces, and on which thread they arrived.
class RewardLog final : public Engine::Component {
public:
    explicit RewardLog(Engine::GameObject& owner) : Component(owner) {}
    void Awake() override { EventCenter::AddListener(EGameEvent::eGameEvent_RewardVideoSuccess, Handler()); }
    void OnDestroy() override { EventCenter::RemoveListener(EGameEvent::eGameEvent_RewardVideoSuccess, Handler()); }
    // Counts calls instead of setting a flag, so that a reward raised twice shows as 2.
    void Receive() {
        ++rewards;
        onMainThread = std::this_thread::get_id() == mainThread;
    }
    int rewards = 0;
    bool onMainThread = false;
    // Taken when the component is built, which the fixture's constructor does on the thread that
    // later steps the world.
    std::thread::id mainThread = std::this_thread::get_id();

private:
    // Adding and removing each build a new callback here, so the removal has to match by object
    // and method.
    Callback<> Handler() { return Callback<>(*this, &RewardLog::Receive); }
};

class AdsControllerTest : public ::testing::Test {
protected:
    // Both scenes are empty; just their names matter, "Main" being the menu where the banner stays
    // hidden. The scope is opened first because the reward listener and the controller work on the
    // current world.
    AdsControllerTest() : scope(world) {
        log.Attach(world.log(), true);
        world.RegisterScene("Main", [](Engine::World&) {});
        world.RegisterScene("Room", [](Engine::World&) {});
        world.LoadScene("Main");
        sdk().SetLoadMilliseconds(5);
        rewards = &world.CreateObject("Rewards").AddComponent<RewardLog>();
        // Tests load "Room" while they run, and the reward counter has to outlive that change of
        // scene.
        world.DontDestroyOnLoad(rewards->gameObject());
    }
    Ads::SimulatedAds& sdk() { return world.Local<Ads::SimulatedAds>(); }
    // Runs one frame before returning, so the controller has started and asked for its first
    // interstitial. Network or load failures must therefore be set before this call.
    AdsController& Start() {
        AdsController& ads = world.CreateObject("AdsController").AddComponent<AdsController>();
        Frame();
        return ads;
    }
    // The SDK's thread finishes what it was given, then the world steps a frame.
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Waiting first means the SDK's results are already queued when the world steps, so a
            // test does not depend on how fast the other thread runs.
            sdk().WaitIdle();
            world.Step(kDt);
        }
    }
    // Three frames let a request reach the SDK, its answer come back, and whatever that answer
    // starts take effect. At 0.05 s of game time this is far too short to set off the
    // twenty-second timers.
    void Settle() { Frame(3); }
    float Volume() { return world.Local<Engine::AudioSystem>().masterVolume(); }

    // The order of these members matters: the scope and the log use the world, so they are built
    // after it and destroyed before it.
    Engine::World world;
    Engine::World::Scope scope;
    TestSupport::LogCapture log;
    RewardLog* rewards = nullptr;
};

TEST_F(AdsControllerTest, WithNoNetworkTheInterstitialIsTriedFiveTimesTwentySecondsApart) {
    sdk().SetNetwork(false);
    Start();
    std::vector<float> loads;
    int seen = 0;
    // Five tries end at about 80 s, so the remaining two minutes show that no sixth one follows.
    // The counter is looked at after each frame, which makes a recorded time exact to about 0.017
    // s, well inside the 0.1 s tolerance.
    while (world.time().time < 200.0f) {
        Frame();
        if (sdk().loadsRequested(AdKind::Interstitial) > seen) {
            seen = sdk().loadsRequested(AdKind::Interstitial);
            loads.push_back(world.time().time);
        }
    }
    // At the start, then 20 s after each failure (which reaches the main thread a frame or two
    // after the load began), and never again.
    ASSERT_EQ(loads.size(), 5u);
    EXPECT_LT(loads[0], 0.1f);
    for (std::size_t i = 1; i < loads.size(); ++i)
        EXPECT_NEAR(loads[i] - loads[i - 1], AdsController::RetrySeconds, 0.1f) << i;
    EXPECT_EQ(AdsController::mInstance()->interstitialFailedCnt, 5);
}

TEST_F(AdsControllerTest, AShownInterstitialMutesTheGameAndTheNextOneLoadsOnClose) {
    AdsController& ads = Start();
    Settle();
    ASSERT_TRUE(sdk().IsLoaded(ads.interstitialAd));
    // The change of scene comes between loading and showing, so the controller and its loaded ad
    // have to survive it.
    world.LoadScene("Room");
    ads.ShowInterstitial();
    Settle();
    EXPECT_NE(sdk().shown(), 0u);
    EXPECT_EQ(Volume(), 0.0f);
    ASSERT_TRUE(sdk().CloseShown(false));
    Settle();
    EXPECT_EQ(Volume(), 1.0f);
    // One load at the start and one caused by the close.
    EXPECT_EQ(sdk().loadsRequested(AdKind::Interstitial), 2);
    Settle();
    EXPECT_TRUE(sdk().IsLoaded(ads.interstitialAd));
}

TEST_F(AdsControllerTest, ShowingWithoutALoadedInterstitialDoesNothing) {
    sdk().SetFailLoads(true);
    AdsController& ads = Start();
    Settle();
    ads.ShowInterstitial();
    Settle();
    EXPECT_EQ(sdk().shown(), 0u);
    EXPECT_EQ(Volume(), 1.0f);
}

TEST_F(AdsControllerTest, TheRewardIsRaisedExactlyOnceForAVideoWatchedToItsEnd) {
    AdsController& ads = Start();
    EXPECT_EQ(sdk().loadsRequested(AdKind::Rewarded), 0);  // none at start
    // With no video ready, the first call just starts a load and shows nothing; the player has to
    // ask again once it is ready.
    ads.ShowRewardedVideo();
    Settle();
    EXPECT_EQ(sdk().shown(), 0u);
    EXPECT_EQ(sdk().loadsRequested(AdKind::Rewarded), 1);
    ASSERT_TRUE(ads.isRewardVideoReadyForPlay);

    ads.ShowRewardedVideo();
    Settle();
    EXPECT_EQ(Volume(), 0.0f);
    ASSERT_TRUE(sdk().CloseShown(true));
    Settle();
    EXPECT_EQ(rewards->rewards, 1);
    EXPECT_TRUE(rewards->onMainThread);
    EXPECT_EQ(Volume(), 1.0f);
    EXPECT_EQ(sdk().loadsRequested(AdKind::Rewarded), 2);  // the next one

    // Closed early: no reward.
    Settle();
    ads.ShowRewardedVideo();
    Settle();
    ASSERT_TRUE(sdk().CloseShown(false));
    Settle();
    EXPECT_EQ(rewards->rewards, 1);
}

TEST_F(AdsControllerTest, AFailedVideoLoadIsRetriedByTheTwentySecondCheck) {
    sdk().SetNetwork(false);
    AdsController& ads = Start();
    ads.ShowRewardedVideo();
    Settle();
    // The failure has to clear this flag, or the video would still count as loading when the
    // periodic check comes round.
    EXPECT_FALSE(ads.isVideoAdLoading);
    sdk().SetNetwork(true);
    // The start, the settling and these roughly 1170 frames end near 19.6 s, and the next 60 near
    // 20.6 s, so the check at 20 s falls between the two counts.
    Frame(static_cast<int>(19.5f / kDt));
    EXPECT_EQ(sdk().loadsRequested(AdKind::Rewarded), 1);
    Frame(60);
    EXPECT_EQ(sdk().loadsRequested(AdKind::Rewarded), 2);
    Settle();
    EXPECT_TRUE(ads.isRewardVideoReadyForPlay);
}

TEST_F(AdsControllerTest, TheBannerIsHiddenInTheMenuAndShownElsewhere) {
    AdsController& ads = Start();
    ads.ShowBanner();
    Frame(static_cast<int>(2.1f / kDt));
    Settle();
    // The banner did load, so it is the menu scene that keeps it hidden and not a failure.
    ASSERT_TRUE(ads.finishLoadBanner);
    EXPECT_FALSE(sdk().bannerVisible(ads.bannerView));

    world.LoadScene("Room");
    ads.ShowBanner();
    // Nothing is visible after 1.9 s, and the 12 frames that follow bring it to 2.1 s, which
    // brackets the delay of two seconds.
    Frame(static_cast<int>(1.9f / kDt));
    EXPECT_FALSE(sdk().bannerVisible(ads.bannerView));
    Frame(12);
    EXPECT_TRUE(sdk().bannerVisible(ads.bannerView));
}

TEST_F(AdsControllerTest, AFailedBannerIsRetriedEveryTwentySeconds) {
    sdk().SetNetwork(false);
    AdsController& ads = Start();
    ads.ShowBanner();
    Frame(static_cast<int>(2.1f / kDt));
    Settle();
    EXPECT_EQ(sdk().loadsRequested(AdKind::Banner), 1);
    // Retries near 20, 40 and 60 s raise the count from 1 to 4. The fifth load succeeds with the
    // network back, and 40 further seconds must add none.
    Frame(static_cast<int>(60.5f / kDt));
    EXPECT_EQ(sdk().loadsRequested(AdKind::Banner), 4);
    sdk().SetNetwork(true);
    Frame(static_cast<int>(20.5f / kDt));
    Settle();
    EXPECT_TRUE(ads.finishLoadBanner);
    Frame(static_cast<int>(40.0f / kDt));
    EXPECT_EQ(sdk().loadsRequested(AdKind::Banner), 5);
}

TEST_F(AdsControllerTest, ASecondControllerGoesAtOnceAndTheFirstKeepsItsAds) {
    AdsController& first = Start();
    Settle();
    const Ads::AdId interstitial = first.interstitialAd;
    world.LoadScene("Room");
    // The returned reference is not kept, because this component is already gone when the
    // controllers are counted.
    world.CreateObject("AdsController").AddComponent<AdsController>();
    Settle();
    EXPECT_EQ(world.FindObjectsOfType<AdsController>().size(), 1u);
    EXPECT_EQ(AdsController::mInstance(), &first);
    EXPECT_EQ(first.interstitialAd, interstitial);
    EXPECT_TRUE(sdk().IsLoaded(interstitial));
    // Still one load: the second controller asked for nothing in its short life.
    EXPECT_EQ(sdk().loadsRequested(AdKind::Interstitial), 1);
}

TEST_F(AdsControllerTest, TheAccountIdentifiersGoToTheSdkAndNeverIntoTheLog) {
    const AdsSettings settings;
    AdsController& ads = Start();
    ads.ShowBanner();
    ads.ShowRewardedVideo();
    // 200 frames are about 3.3 s, long enough for the banner's delay and the loads, so that what
    // they write to the log is searched as well.
    Frame(200);
    EXPECT_EQ(sdk().testDevices(), settings.testDevices);
    for (const auto& line : log.lines()) {
        for (const std::string& id : settings.testDevices) EXPECT_EQ(line.text.find(id), std::string::npos);
        for (const std::string* id : {&settings.bannerUnitId, &settings.interstitialUnitId, &settings.rewardedUnitId})
            EXPECT_EQ(line.text.find(*id), std::string::npos) << line.text;
    }
}

// Work posted from other threads runs on the main thread of the world it was posted to, at that
// world's next frame, first posted first.
TEST(MainThreadExecutorTest, PostsRunInTheirOwnWorldInOrder) {
    Engine::World a;
    Engine::World b;
    // Needs no lock: the other thread just queues the actions, and they append to this list inside
    // Step, on this thread, after the join.
    std::vector<std::string> ran;
    std::shared_ptr<Ads::ActionQueue> queueA;
    {
        // Current() answers for the world in scope, so the queue is fetched here and handed to a
        // thread that has no scope of its own.
        Engine::World::Scope scope(a);
        queueA = Ads::MainThreadExecutor::Current().queue();
    }
    {
        Engine::World::Scope scope(b);
        // Gives the second world an executor too, so that stepping it would run actions that had
        // gone to the wrong world.
        Ads::MainThreadExecutor::Current();
    }
    std::thread poster([&] {
        // The number is captured by value because the loop has moved on by the time the action
        // runs.
        for (int i = 0; i < 100; ++i) queueA->Post([&ran, i, &a] {
            ran.push_back(&Engine::World::Current() == &a ? std::to_string(i) : "elsewhere");
        });
    });
    poster.join();
    b.Step(kDt);
    EXPECT_TRUE(ran.empty());
    a.Step(kDt);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], std::to_string(i));
}

}  // namespace
