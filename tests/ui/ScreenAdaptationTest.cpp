// Screen adaptation and the debug aids: the tablet check by model name, the safe-area move of the
// minimap, the random-heading spin, and the result button that exists only with the debug option.
#include "ui/IphoneXUIAdapt.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/World.h"
#include "platform/kits/debug/DebugGui.h"
#include "platform/kits/minimap/MiniMap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScreen.h"
#include "ui/AutoRotate.h"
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
