// The window on the main menu: a click on its match button, as the window system delivers it,
// takes the player into the room of the embedded match, where the bots follow.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "HeadlessMatch.h"
#include "frontend/GameWindow.h"
#include "platform/core/World.h"
#include "platform/kits/debug/DebugGui.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiQuery.h"
#include "platform/net/NetworkClient.h"
#include "tests/support/window/XvfbDisplay.h"

namespace {

SDL_Event Click(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// A 640×360 window on the player's world of a headless match under its own Xvfb, a frame at a time.
class MenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = TestSupport::XvfbDisplay::Start(whyNot_);
        if (!display_) GTEST_SKIP() << whyNot_;
    }

    // The match, whose player's world the window then opens on (after `prepare` runs on that world).
    Engine::World& Open(HeadlessMatchDesc desc, const std::function<void(Engine::World&)>& prepare = {}) {
        match_.emplace(std::move(desc), [](const TimelineEvent&) {});
        Engine::World& player = match_->player();
        if (prepare) prepare(player);
        window_ = Frontend::GameWindow::Open({.window = {.width = 640, .height = 360, .vsync = false}, .sound = false},
                                             player, whyNot_);
        EXPECT_TRUE(window_) << whyNot_;
        return player;
    }
    bool IsOpen() const { return window_ != nullptr; }
    void Frame() {
        window_->PollEvents();
        match_->Step();
        window_->Draw();
        window_->Present();
    }
    // A left click at (x, y), pixels from the top left, as the window system delivers it.
    void ClickAt(int x, int y) {
        for (bool down : {true, false}) {
            SDL_Event e = Click(x, y, down);
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            Frame();
        }
    }

private:
    std::string whyNot_;
    std::unique_ptr<TestSupport::XvfbDisplay> display_;
    std::optional<HeadlessMatch> match_;
    std::unique_ptr<Frontend::GameWindow> window_;
};

TEST_F(MenuWindowTest, AClickOnTheMatchButtonStartsTheMatchWithTheBots) {
    Engine::World& player =
        Open({.players = 3, .seed = 1, .seconds = 1e9f, .playerUsesMenu = true}, [](Engine::World& world) {
            Engine::World::Scope scope(world);
            world.LoadScene("Main");
        });
    ASSERT_TRUE(IsOpen());
    for (int i = 0; i < 5; ++i) Frame();
    ClickAt(320, 180);  // the match button stands in the middle of the menu
    const Net::NetworkClient& client = player.Local<Net::NetworkClient>();
    for (int i = 0; i < 600 && !(client.InRoom() && client.PlayerList().size() == 3); ++i) Frame();
    EXPECT_EQ(client.PlayerList().size(), 3u);
    EXPECT_EQ(player.activeScene(), "Room");
}

// With --debug the match screen shows the result button; a click on it, as the window system
// delivers it, shows the won match's panel 1.5 s later, and the leave button beneath it is untouched.
TEST_F(MenuWindowTest, AClickOnTheDebugButtonShowsAWin) {
    Engine::World& player = Open({.players = 1, .seed = 1, .seconds = 1e9f, .debug = true});
    ASSERT_TRUE(IsOpen());
    const auto& buttons = player.Local<Engine::DebugGui>().buttons();
    for (int i = 0; i < 120 && buttons.empty(); ++i) Frame();
    ASSERT_EQ(buttons.size(), 1u);
    const Engine::UiRect r = buttons[0].rect;
    EXPECT_FLOAT_EQ(r.x, 0.05f * 640.0f);
    EXPECT_FLOAT_EQ(r.width, 0.08f * 640.0f);
    EXPECT_FLOAT_EQ(r.height, 0.04f * 640.0f);
    ClickAt(static_cast<int>(r.x + 0.5f * r.width), 360 - static_cast<int>(r.y + 0.5f * r.height));
    for (int i = 0; i < 92; ++i) Frame();  // 1.5 s
    const Engine::UiQuery ui(player);
    EXPECT_EQ(ui.Get<Engine::CanvasGroup>("ResultNode")->alpha(), 1.0f);
    EXPECT_TRUE(ui.IsShown("WinNode"));
    EXPECT_FALSE(ui.IsShown("ConfirmBack"));
}

}  // namespace
