// The window on the main menu: a click on its match button, as the window system delivers it,
// takes the player into the room of the embedded match, where the bots follow.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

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

TEST(MenuWindowTest, AClickOnTheMatchButtonStartsTheMatchWithTheBots) {
    std::string whyNot;
    const auto display = TestSupport::XvfbDisplay::Start(whyNot);
    if (!display) GTEST_SKIP() << whyNot;
    HeadlessMatch match({.players = 3, .seed = 1, .seconds = 1e9f, .playerUsesMenu = true},
                        [](const TimelineEvent&) {});
    Engine::World& player = match.player();
    {
        Engine::World::Scope scope(player);
        player.LoadScene("Main");
    }
    auto window = Frontend::GameWindow::Open(
        {.window = {.width = 640, .height = 360, .vsync = false}, .sound = false}, player, whyNot);
    ASSERT_TRUE(window) << whyNot;
    auto frame = [&] {
        window->PollEvents();
        match.Step();
        window->Draw();
        window->Present();
    };
    for (int i = 0; i < 5; ++i) frame();
    // The match button stands in the middle of the menu.
    for (bool down : {true, false}) {
        SDL_Event e = Click(320, 180, down);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        frame();
    }
    const Net::NetworkClient& client = player.Local<Net::NetworkClient>();
    for (int i = 0; i < 600 && !(client.InRoom() && client.PlayerList().size() == 3); ++i) frame();
    EXPECT_EQ(client.PlayerList().size(), 3u);
    EXPECT_EQ(player.activeScene(), "Room");
}

// With --debug the match screen shows the result button; a click on it, as the window system
// delivers it, shows the won match's panel 1.5 s later, and the leave button beneath it is untouched.
TEST(MenuWindowTest, AClickOnTheDebugButtonShowsAWin) {
    std::string whyNot;
    const auto display = TestSupport::XvfbDisplay::Start(whyNot);
    if (!display) GTEST_SKIP() << whyNot;
    HeadlessMatch match({.players = 1, .seed = 1, .seconds = 1e9f, .debug = true}, [](const TimelineEvent&) {});
    Engine::World& player = match.player();
    auto window = Frontend::GameWindow::Open(
        {.window = {.width = 640, .height = 360, .vsync = false}, .sound = false}, player, whyNot);
    ASSERT_TRUE(window) << whyNot;
    auto frame = [&] {
        window->PollEvents();
        match.Step();
        window->Draw();
        window->Present();
    };
    const auto& buttons = player.Local<Engine::DebugGui>().buttons();
    for (int i = 0; i < 120 && buttons.empty(); ++i) frame();
    ASSERT_EQ(buttons.size(), 1u);
    const Engine::UiRect r = buttons[0].rect;
    EXPECT_FLOAT_EQ(r.x, 0.05f * 640.0f);
    EXPECT_FLOAT_EQ(r.width, 0.08f * 640.0f);
    EXPECT_FLOAT_EQ(r.height, 0.04f * 640.0f);
    const int x = static_cast<int>(r.x + 0.5f * r.width);
    const int y = 360 - static_cast<int>(r.y + 0.5f * r.height);
    for (bool down : {true, false}) {
        SDL_Event e = Click(x, y, down);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        frame();
    }
    for (int i = 0; i < 92; ++i) frame();  // 1.5 s
    const Engine::UiQuery ui(player);
    EXPECT_EQ(ui.Get<Engine::CanvasGroup>("ResultNode")->alpha(), 1.0f);
    EXPECT_TRUE(ui.IsShown("WinNode"));
    EXPECT_FALSE(ui.IsShown("ConfirmBack"));
}

}  // namespace
