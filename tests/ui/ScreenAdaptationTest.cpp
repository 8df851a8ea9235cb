// Screen adaptation and the debug aids: the tablet check by model name, the safe-area move of the
// minimap, the lower-left corner shared by the touch joystick and the chat panel, the random-heading
// spin, and the result button that exists only with the debug option.
#include "ui/IphoneXUIAdapt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/World.h"
#include "platform/kits/debug/DebugGui.h"
#include "platform/kits/minimap/MiniMap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiQuery.h"
#include "ui/AutoRotate.h"
#include "ui/HudCanvas.h"
#include "ui/MatchWindowLayout.h"
#include "ui/MiniMapUiInit.h"
#include "ui/UITester.h"
#include "tests/support/match/MatchWindowRecorder.h"

namespace {

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() : scope(world) { world.log().SetEnabled(false); }
    Engine::World world;
    Engine::World::Scope scope;
};

TEST_F(ScreenTest, ATabletIsKnownByItsModelName) {
    const std::pair<const char*, bool> cases[] = {
        {" iPad8,1", true}, {"IPAD13,4 \n", true}, {"iPhone12,1", false}, {"PC", false}, {"", false}, {"i pad", false}};
    for (const auto& [model, tablet] : cases) {
        world.app().deviceModel = model;
        EXPECT_EQ(IphoneXUIAdapt::CheckIsIpad(), tablet) << '"' << model << '"';
    }
}

TEST_F(ScreenTest, TheMinimapMovesOnlyOnAScreenWithASafeArea) {
    for (const bool notch : {false, true}) {
        SCOPED_TRACE(notch);
        world.Local<Engine::UiScreen>().safeArea = notch ? Engine::UiRect{44, 0, 1192, 720} : Engine::UiRect{};
        EXPECT_EQ(IphoneXUIAdapt::IsSafeArea(), notch);
        Engine::Canvas& canvas = Engine::Canvas::Create(world);
        Engine::RectTransform& root = Engine::RectTransform::Create(world, "MiniMapRoot", &canvas.rectTransform());
        root.SetAnchoredPosition({10, 10});
        Engine::MiniMap& map = root.gameObject().AddComponent<Engine::MiniMap>();
        map.SetMinimapPosition({10, 10, 0});
        world.BeginConstruction();
        MiniMapUiInit& init = root.gameObject().AddComponent<MiniMapUiInit>();
        init.miniMapRoot = &root;
        init.miniMap = &map;
        world.EndConstruction();
        const Engine::Vector3 expected = notch ? Engine::Vector3{74, -15, 0} : Engine::Vector3{10, 10, 0};
        EXPECT_EQ(map.minimapPosition(), expected);
        EXPECT_EQ(root.anchoredPosition3D(), expected);
    }
}

// The match window and the chat panel on screens from a small phone's to a wide monitor's, and a
// tall one: the chat panel never lies under the touch joystick nor under the spectator's next
// button, and on screens at least as wide as the layout's it stays clear of the buttons at the
// lower right too.
TEST_F(ScreenTest, TheChatPanelAndTheTouchJoystickShareTheLowerLeftCornerWithoutOverlapping) {
    MatchWindowLayout::Create(world);
    HudCanvas::Create(world);
    const Engine::UiQuery ui(world);
    auto rect = [&](const char* path) {
        const auto* rt = ui.Get<Engine::RectTransform>(path);
        EXPECT_NE(rt, nullptr) << path;
        return rt ? rt->screenRect() : Engine::UiRect{};
    };
    auto overlap = [](const Engine::UiRect& a, const Engine::UiRect& b) {
        const Engine::UiRect common = a.Intersect(b);
        return common.width > 0.0f && common.height > 0.0f;
    };
    const Engine::Vector2 screens[] = {{1280, 720}, {640, 360}, {1920, 1080}, {2340, 1080}, {3440, 1440},
                                       {1024, 768}, {720, 1280}};
    for (const Engine::Vector2 size : screens) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        world.Local<Engine::UiScreen>().size = size;
        const Engine::UiRect chat = rect("ChatCanvas/ChatPanel");
        const Engine::UiRect screen{0.0f, 0.0f, size.x, size.y};
        EXPECT_EQ(chat.Intersect(screen), chat) << chat << " leaves the screen";
        EXPECT_FALSE(overlap(chat, rect("GhostModeWindow/Game/Hud/Joystick"))) << chat;
        EXPECT_FALSE(overlap(chat, rect("GhostModeWindow/Game/ChangeObBtn"))) << chat;
        if (size.x / size.y < MatchWindowLayout::Reference.x / MatchWindowLayout::Reference.y) continue;
        for (const char* button : {"Game/Hud/JumpBtn", "Game/AttackBtn", "Game/Hud/PickUpBtn", "Game/Hud/DoorBtn",
                                   "Game/Hud/DropPropBtn", "Game/UsePropBtn", "Game/MonitorBtn"}) {
            const std::string path = std::string("GhostModeWindow/") + button;
            EXPECT_FALSE(overlap(chat, rect(path.c_str()))) << button;
        }
    }
}

// Two spinners start at their own random headings and turn at their own speeds; the turn over a
// second does not depend on the frame rate.
TEST_F(ScreenTest, SpinnersStartAtRandomHeadingsAndTurnByTime) {
    const auto headingAfterOneSecond = [](int framesPerSecond) {
        Engine::World w(Engine::WorldDesc{.seed = 9});
        Engine::World::Scope s(w);
        AutoRotate& a = w.CreateObject("A").AddComponent<AutoRotate>();
        AutoRotate& b = w.CreateObject("B").AddComponent<AutoRotate>();
        a.RotateSpeed = 30.0f;
        b.RotateSpeed = 90.0f;
        const float startA = a.transform().eulerAngles().y;
        const float startB = b.transform().eulerAngles().y;
        EXPECT_NE(startA, startB);
        EXPECT_EQ(a.transform().eulerAngles().x, 0.0f);
        for (int i = 0; i < framesPerSecond; ++i) w.Step(1.0f / static_cast<float>(framesPerSecond));
        const auto turned = [](float from, float to) { return std::fmod(to - from + 720.0f, 360.0f); };
        return std::pair{turned(startA, a.transform().eulerAngles().y), turned(startB, b.transform().eulerAngles().y)};
    };
    for (const int fps : {30, 60, 144}) {
        const auto [turnA, turnB] = headingAfterOneSecond(fps);
        EXPECT_NEAR(turnA, 30.0f, 0.1f) << fps;
        EXPECT_NEAR(turnB, 90.0f, 0.1f) << fps;
    }
}

TEST_F(ScreenTest, TheResultButtonExistsOnlyWithTheDebugOption) {
    Engine::GameObject& object = world.CreateObject("Window");
    MatchWindowRecorder& window = object.AddComponent<MatchWindowRecorder>();
    object.AddComponent<UITester>();
    Engine::DebugGui& gui = world.Local<Engine::DebugGui>();

    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(gui.buttons().empty());
    gui.Click(UITester::Label);
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(window.calls.empty());

    gui.SetEnabled(true);
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(gui.buttons().size(), 1u);
    const Engine::UiRect rect = gui.buttons()[0].rect;
    const Engine::Vector2 screen = gui.screenSize();
    EXPECT_FLOAT_EQ(rect.width, 0.08f * screen.x);
    EXPECT_FLOAT_EQ(rect.height, 0.04f * screen.x);
    EXPECT_FLOAT_EQ(rect.x, 0.05f * screen.x);
    gui.Click(UITester::Label);
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0].kind, MatchWindowRecorder::CallKind::Result);
    EXPECT_TRUE(window.calls[0].isWin);
}

}  // namespace
