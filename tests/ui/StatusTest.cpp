// The status and notices of the match window through a whole night of a four-player room: the wait
// notice and player count, the start countdown, the clock, the survivor count, the banner and the
// objectives each human and the ghost read, and the teammates panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/StatusProcessor.h"
#include "match/ZuzidUrozMode.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/ui/WindowRoom.h"
#include "ui/TeamInfoUIItem.h"

namespace {

constexpr int kSecond = WindowRoom::kSecond;

std::vector<std::string> NoticesOf(WindowRoom& room, int i, std::string_view kind) {
    std::vector<std::string> out;
    for (const WindowNotice& n : room.notices(i))
        if (n.kind == kind) out.push_back(n.text);
    return out;
}

class NightStatusTest : public ::testing::Test {
protected:
    GameState Phase(int i) { return room.In(i, [] { return Qor::Game::ZuzidUrozMode::ModeState(); }); }
    int Elapsed(int i) { return room.controller(i)->SelfGameRunningTimerInt; }
    // Runs until client 0's counted second reaches `second`, then one frame more so the window has
    // redrawn with it.
    void RunToSecond(int second) {
        ASSERT_TRUE(room.RunUntil([&] { return Phase(0) == GameState::RoundRunning && Elapsed(0) >= second; },
                                  (second + 15) * kSecond));
        room.Step();
    }
    bool IsGhost(int i) { return room.controller(i)->IsGhost; }
    float BannerAlpha(int i) { return room.ui(i).Get<Engine::CanvasGroup>("DayTimeTips")->alpha(); }

    WindowRoom room{4, 3};
};

TEST_F(NightStatusTest, ShowsEveryStatusAndNoticeFromTheWaitToDaybreak) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(room.Join(i));
    room.Step(30);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_TRUE(room.Shown(i, "WaitRoomTips"));
        EXPECT_EQ(room.Text(i, "SurvivorNum"), "3/15");
        EXPECT_EQ(room.Text(i, "CountDownTime"), "");
        EXPECT_FALSE(room.Shown(i, "LeftTimeNode"));
        EXPECT_FALSE(room.Shown(i, "TeamSlot0"));
    }

    ASSERT_TRUE(room.Join(3));
    ASSERT_TRUE(room.RunUntil([&] { return Phase(0) == GameState::RoundStartCountdown; }, 20 * kSecond));
    room.Step(2);
    EXPECT_FALSE(room.Shown(0, "WaitRoomTips"));
    EXPECT_EQ(room.Text(0, "SurvivorNum"), "4/15");
    EXPECT_EQ(room.Text(0, "CountDownTime"),
              std::to_string(room.In(0, [] { return Qor::Game::ZuzidUrozMode::RoundStartCountdown(); })));

    // ---- dusk
    RunToSecond(0);
    ASSERT_TRUE(room.RunUntil([&] { return !room.LastNotice(3, "banner").empty(); }, kSecond));
    room.Step();
    EXPECT_TRUE(room.Shown(0, "LeftTimeNode"));
    EXPECT_EQ(room.Text(0, "LeftTime"), "03:30");
    EXPECT_EQ(room.Text(0, "CountDownTime"), "");
    EXPECT_EQ(room.Text(0, "SurvivorNum"), "Survival: 3");
    int ghosts = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        ghosts += IsGhost(i);
        EXPECT_EQ(room.Text(i, "DayTimeTips"), "Dusk Falls");
        EXPECT_EQ(room.Text(i, "TimeTips"), IsGhost(i) ? "Waiting for dark" : "Looking for props");
        // The teammates panel lists a human's own team (here just the player) and never a ghost's.
        EXPECT_EQ(room.Shown(i, "TeamSlot0"), !IsGhost(i));
        EXPECT_FALSE(room.Shown(i, "TeamSlot1"));
    }
    ASSERT_EQ(ghosts, 1);
    // The banner fades in over 0.5 s, holds until 3.5 s and is gone at 4 s.
    room.Step(kSecond);
    EXPECT_FLOAT_EQ(BannerAlpha(0), 1.0f);
    room.Step(3 * kSecond + 10);
    EXPECT_FLOAT_EQ(BannerAlpha(0), 0.0f);

    // ---- the clock and the sub-phases of the night
    RunToSecond(150);
    EXPECT_EQ(room.Text(0, "LeftTime"), "01:00");
    RunToSecond(201);
    EXPECT_EQ(room.Text(0, "LeftTime"), "00:09");
    RunToSecond(210);
    EXPECT_EQ(room.Text(0, "LeftTime"), "Day  Break");
    RunToSecond(212);
    EXPECT_EQ(room.Text(0, "LeftTime"), "Day  Break");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(NoticesOf(room, i, "banner"),
                  (std::vector<std::string>{"Dusk Falls", "Night Falls", "Dawn is coming"}));
        const std::vector<std::string> human{"Looking for props", "Hold on till dawn", "Find the key",
                                             "Find the key, Open the door"};
        const std::vector<std::string> ghost{"Waiting for dark", "Eliminate all humans", "Key appeared",
                                             "It's dawn and becomes weak"};
        EXPECT_EQ(NoticesOf(room, i, "objective"), IsGhost(i) ? ghost : human);
        // The clock is noted at its first showing, at each new minute and at daybreak.
        EXPECT_EQ(NoticesOf(room, i, "clock"),
                  (std::vector<std::string>{"03:30", "02:59", "01:59", "00:59", "Day  Break"}));
    }
}

TEST_F(NightStatusTest, TheTeammatesPanelFillsItsSlotsInOrderAndSkipsWhoLeft) {
    ASSERT_TRUE(room.JoinAll());
    ASSERT_TRUE(room.RunUntil([&] { return Phase(0) == GameState::RoundRunning; }, 40 * kSecond));
    ASSERT_TRUE(room.RunUntil(
        [&] { return room.In(0, [] { return Qor::Game::ZuzidUrozMode::GhostState() == ZuzidUrozState::Gamestart; }); },
        kSecond));
    int human = 0;
    while (IsGhost(human)) ++human;
    ZuzidUrozManager& controller = *room.controller(human);
    // Two teammates and, before them, one who left the room (its handle reads null).
    controller.TeamMates.clear();
    controller.TeamMates.emplace_back();
    for (Qor::Character::Character* c : room.In(human, [] { return Qor::Character::Character::Characters(); }))
        if (controller.TeamMates.size() < 3 && c != room.local(human)) controller.TeamMates.emplace_back(c);
    ASSERT_EQ(controller.TeamMates.size(), 3u);
    Qor::Character::Character& hurt = *controller.TeamMates[1];
    Qor::Character::Character& dead = *controller.TeamMates[2];
    // Between frames, as the owners' serialization would have left them; then one redraw.
    hurt.statusProcessor->IntHP = 35;
    dead.SetCharacterState(Qor::Character::CharacterState::Dead);
    room.In(human, [&] { room.window(human)->Update(); });

    Engine::UiQuery ui = room.ui(human);
    EXPECT_TRUE(ui.IsShown("TeamSlot0"));
    EXPECT_TRUE(ui.IsShown("TeamSlot1"));
    EXPECT_FALSE(ui.IsShown("TeamSlot2"));
    EXPECT_FALSE(ui.IsShown("TeamSlot3"));
    EXPECT_EQ(room.window(human)->teamItemIndex, 2);
    EXPECT_EQ(ui.TextOf("TeamSlot0/Name"), hurt.NickName());
    EXPECT_FLOAT_EQ(ui.Get<Engine::Image>("TeamSlot0/Hp")->fillAmount(), 0.35f);
    EXPECT_EQ(ui.Get<Engine::Text>("TeamSlot0/Name")->color(), (Engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(ui.Get<Engine::Text>("TeamSlot1/Name")->color(), (Engine::Color{1, 0, 0, 1}));
}

}  // namespace
