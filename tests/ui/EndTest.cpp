// How the match window ends a match for the player: the death window, the result panel (the first
// result is final), spectating, the connection-lost notice, the leave confirmation and the way
// back to "Main", which the room server sees as the player leaving.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/EventCenter.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/kits/touch/TouchJoystick.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/net/NetworkClient.h"
#include "platform/ui/CanvasGroup.h"
#include "profile/AdsController.h"
#include "profile/ZLUserDataController.h"
#include "tests/ui/WindowRoom.h"
#include "ui/InterfaceSound.h"

using Quorvel::Client::Game::Common::EGameEvent;
using Quorvel::Client::Game::Common::EventCenter;

namespace {

constexpr int kSecond = WindowRoom::kSecond;

// One press of the leave key ("Leave", Escape in the window) on client 0.
void LeaveKey(WindowRoom& room) {
    auto& input = room.world(0).Local<Engine::VirtualInput>();
    input.PressButton(GhostModeWindow::LeaveButton, "test");
    room.Step();
    input.ReleaseButton(GhostModeWindow::LeaveButton, "test");
    room.Step();
}

class WindowEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(room.JoinAll()); }

    GhostModeWindow& window() { return *room.window(0); }
    void Within(const std::function<void()>& f) { room.In(0, f); }
    bool Press(std::string_view path) { return room.ui(0).Press(path); }
    int FinishCount() { return room.In(0, [] { return ZLUserDataController::GetGameFinishCount(); }); }
    float ResultAlpha() { return room.ui(0).Get<Engine::CanvasGroup>("ResultNode")->alpha(); }
    bool InMenu() { return room.world(0).activeScene() == GhostModeWindow::MenuScene; }
    int PlayersSeenByTheOther() { return room.client(1).CurrentRoom()->playerCount(); }
    // The player's own loss, sent as the match sends it.
    void Lose() {
        Within([&] { room.controller(0)->InformGameResult(room.client(0).LocalActorNumber(), false); });
    }
    // True once the other client's room no longer lists the player.
    bool TheOtherSeesThePlayerLeave() {
        return room.RunUntil([&] { return PlayersSeenByTheOther() == 1; }, 5 * kSecond);
    }

    WindowRoom room{2};
};

TEST_F(WindowEndTest, ADeathOpensTheDeathWindowAndTheOneResultReplacesIt) {
    EXPECT_EQ(FinishCount(), 0);
    Within([&] { window().OnPlayerDied(); });
    room.Step(kSecond);
    Lose();  // a second after the death
    room.Step(kSecond / 2 - 1);
    EXPECT_FALSE(window().diedWindowIsShow());
    EXPECT_FALSE(room.Shown(0, "DiedWindow"));
    room.Step(2);
    EXPECT_TRUE(window().diedWindowIsShow());
    room.Step(15);  // the window's opening
    EXPECT_TRUE(room.Shown(0, "DiedWindow"));
    EXPECT_TRUE(room.Shown(0, "ObserveNode"));

    room.Step(kSecond - 15);  // 1.5 s after the result
    EXPECT_FLOAT_EQ(ResultAlpha(), 1.0f);
    EXPECT_FALSE(window().diedWindowIsShow());
    EXPECT_TRUE(room.Shown(0, "FailNode"));
    EXPECT_FALSE(room.Shown(0, "WinNode"));
    EXPECT_FALSE(room.Shown(0, "ObserveBtn"));
    EXPECT_EQ(FinishCount(), 1);
    room.Step(kSecond);
    EXPECT_FALSE(room.Shown(0, "DiedWindow"));

    // A later result, by the match or straight to the window, changes nothing.
    room.Step(30 * kSecond);
    Lose();
    Within([&] { window().ShowResult(true); });
    room.Step(3 * kSecond);
    EXPECT_TRUE(room.Shown(0, "FailNode"));
    EXPECT_FALSE(room.Shown(0, "WinNode"));
    EXPECT_EQ(FinishCount(), 1);
    EXPECT_EQ(room.LastNotice(0, "result"), "lose");
    int results = 0;
    for (const WindowNotice& n : room.notices(0)) results += n.kind == "result";
    EXPECT_EQ(results, 1);
}

TEST_F(WindowEndTest, TheResultPanelTakesNoPressesUntilShownAndThenCoversTheControls) {
    EXPECT_FALSE(Press("ResultQuitBtn"));
    EXPECT_TRUE(Press("AttackBtn"));
    Lose();
    room.Step(kSecond + kSecond / 2 + 1);
    EXPECT_FALSE(Press("AttackBtn"));
    EXPECT_FALSE(Press("BackHomeBtn"));

    // With no advertisement, one press leaves for the menu and the room.
    EXPECT_TRUE(Press("ResultQuitBtn"));
    EXPECT_TRUE(InMenu());
    EXPECT_EQ(GhostModeWindow::mInstance(), nullptr);
    EXPECT_FALSE(room.client(0).InRoom());
    EXPECT_TRUE(TheOtherSeesThePlayerLeave());
    EXPECT_EQ(room.LastNotice(0, "leave"), "Main");
    // The window took its subscriptions with it.
    EXPECT_FALSE(room.In(0, [] { return EventCenter::HasEntry(EGameEvent::eGameEvent_UpdatePropUI); }));
}

TEST_F(WindowEndTest, AWindowOutlivingACleanupOfTheEventTableLeavesQuietly) {
    Within([] { EventCenter::Cleanup(); });
    EXPECT_TRUE(Press("BackHomeBtn"));
    EXPECT_TRUE(Press("YesBackBtn"));
    EXPECT_TRUE(InMenu());
    EXPECT_FALSE(room.worlds().log(0).Contains("", Engine::LogLevel::Error));
}

TEST_F(WindowEndTest, LeavingBeforeAScheduledResultCancelsIt) {
    Within([&] { window().ShowResult(true); });
    room.Step(kSecond);
    EXPECT_TRUE(Press("BackHomeBtn"));
    EXPECT_TRUE(room.Shown(0, "ConfirmBack"));
    EXPECT_TRUE(Press("NoBackBtn"));
    EXPECT_FALSE(room.Shown(0, "ConfirmBack"));
    EXPECT_FALSE(InMenu());

    EXPECT_TRUE(Press("BackHomeBtn"));
    EXPECT_TRUE(Press("YesBackBtn"));
    EXPECT_TRUE(InMenu());
    room.Step(2 * kSecond);
    EXPECT_EQ(FinishCount(), 0);
    EXPECT_TRUE(room.LastNotice(0, "result").empty());
    EXPECT_TRUE(TheOtherSeesThePlayerLeave());
}

// A button of the window clicks, as a sound of the screen; an action button makes no click.
TEST_F(WindowEndTest, TheWindowsButtonsClickAndItsActionButtonsDoNot) {
    const auto clicks = [&] {
        return room.world(0).Local<Engine::AudioSystem>().log().Of(InterfaceSound::ClickSound);
    };
    EXPECT_TRUE(room.ui(0).Press("AttackBtn"));
    room.Step();
    EXPECT_TRUE(clicks().empty());
    EXPECT_TRUE(Press("BackHomeBtn"));
    EXPECT_TRUE(Press("NoBackBtn"));
    room.Step();
    const auto heard = clicks();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_FALSE(heard[0].spatial);
}

TEST_F(WindowEndTest, TheLeaveKeyOpensAndClosesTheConfirmationWhileNoEndWindowIsUp) {
    LeaveKey(room);
    EXPECT_TRUE(room.Shown(0, "ConfirmBack"));
    LeaveKey(room);
    EXPECT_FALSE(room.Shown(0, "ConfirmBack"));
    LeaveKey(room);
    EXPECT_TRUE(Press("YesBackBtn"));
    EXPECT_TRUE(InMenu());
}

TEST_F(WindowEndTest, TheLeaveKeyLeavesTheEndWindowsToTheirOwnBackButtons) {
    const std::vector<std::pair<const char*, std::function<void(GhostModeWindow&)>>> cases{
        {"death window", [](GhostModeWindow& w) { w.OnWaitDied(); }},
        {"result panel", [](GhostModeWindow& w) { w.ShowResult(); }},
        {"lost connection", [](GhostModeWindow& w) { w.OnShowUIDisconnect(); }},
    };
    for (const auto& [name, open] : cases) {
        SCOPED_TRACE(name);
        WindowRoom fresh{1};
        ASSERT_TRUE(fresh.JoinAll());
        fresh.In(0, [&] { open(*GhostModeWindow::mInstance()); });
        fresh.Step(kSecond);
        LeaveKey(fresh);
        EXPECT_FALSE(fresh.Shown(0, "ConfirmBack"));
    }
}

TEST_F(WindowEndTest, AFailingAdvertisementIsLoggedAndThePlayerLeavesAllTheSame) {
    int shown = 0;
    window().showInterstitial = [&] {
        ++shown;
        throw std::runtime_error("no fill");
    };
    Within([&] { window().OnWaitDied(); });
    room.Step(kSecond);
    // The death window's back button leaves like the result panel's.
    EXPECT_TRUE(Press("DiedBackBtn"));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(InMenu());
    EXPECT_TRUE(room.worlds().log(0).Contains("the advertisement failed (no fill)", Engine::LogLevel::Error));
    EXPECT_TRUE(TheOtherSeesThePlayerLeave());
}

TEST_F(WindowEndTest, SpectatingClosesTheDeathWindowAndSwitchesTheStickOff) {
    Within([&] { window().OnWaitDied(); });
    room.Step(kSecond);
    EXPECT_FALSE(room.Shown(0, "ChangeObBtn"));
    EXPECT_TRUE(Press("ObserveBtn"));
    EXPECT_FALSE(window().diedWindowIsShow());
    EXPECT_FALSE(room.ui(0).Get<Engine::TouchJoystick>("Joystick")->enabled());
    EXPECT_TRUE(room.Shown(0, "ChangeObBtn"));
    room.Step(kSecond);
    EXPECT_FALSE(room.Shown(0, "DiedWindow"));
    EXPECT_FALSE(room.Shown(0, "ObserveNode"));
}

TEST_F(WindowEndTest, ALostConnectionOpensItsNoticeWhoseBackButtonLeaves) {
    room.client(0).Disconnect();
    room.Step(kSecond);
    EXPECT_TRUE(room.Shown(0, "DisconnectWindow"));
    EXPECT_EQ(room.LastNotice(0, "disconnect"), "");
    ASSERT_FALSE(room.notices(0).empty());
    EXPECT_EQ(room.notices(0).back().kind, "disconnect");
    EXPECT_TRUE(Press("DisconnectBackBtn"));
    EXPECT_TRUE(InMenu());
}

// A player who came from the menu: its advertising controller outlives the scenes and was there
// before the match window.
class WindowAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        room.In(0, [&] {
            sdk().SetLoadMilliseconds(0);
            ads = &room.world(0).CreateObject("AdsController").AddComponent<AdsController>();
        });
        ASSERT_TRUE(room.JoinAll());
    }
    Ads::SimulatedAds& sdk() { return room.world(0).Local<Ads::SimulatedAds>(); }
    // The SDK's thread finishes what it was given before each frame.
    void Settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            sdk().WaitIdle();
            room.Step();
        }
    }
    float Volume() { return room.world(0).Local<Engine::AudioSystem>().masterVolume(); }

    WindowRoom room{2};
    AdsController* ads = nullptr;
};

TEST_F(WindowAdsTest, TheMatchShowsTheBannerAndLeavingShowsOneInterstitialAndHidesTheBanner) {
    Settle(2 * kSecond + 5);  // the banner's 2 s, then its load
    ASSERT_NE(ads->bannerView, 0u);
    EXPECT_TRUE(sdk().bannerVisible(ads->bannerView));
    ASSERT_NE(ads->interstitialAd, 0u);
    ASSERT_TRUE(sdk().IsLoaded(ads->interstitialAd));
    EXPECT_EQ(sdk().shown(), 0u);

    EXPECT_TRUE(room.ui(0).Press("BackHomeBtn"));
    EXPECT_TRUE(room.ui(0).Press("YesBackBtn"));
    EXPECT_EQ(room.world(0).activeScene(), GhostModeWindow::MenuScene);
    EXPECT_EQ(sdk().shown(), ads->interstitialAd);
    EXPECT_FALSE(sdk().bannerVisible(ads->bannerView));
    Settle(2);
    EXPECT_EQ(Volume(), 0.0f);

    // Closed, the next one loads and stays unshown; the banner stays hidden in the menu.
    ASSERT_TRUE(sdk().CloseShown(false));
    Settle(3 * kSecond);
    EXPECT_EQ(Volume(), 1.0f);
    EXPECT_EQ(sdk().shown(), 0u);
    EXPECT_EQ(sdk().loadsRequested(Ads::AdKind::Interstitial), 2);
    EXPECT_TRUE(sdk().IsLoaded(ads->interstitialAd));
    EXPECT_FALSE(sdk().bannerVisible(ads->bannerView));
}

}  // namespace
