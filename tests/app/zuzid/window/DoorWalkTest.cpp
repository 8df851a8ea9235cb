// The building in the window, from the south corridor through the west classroom's door: seen by a
// walker at eye height that the test moves, then by the player's own character in a match, walked
// by a scripted player through the input a person gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "HeadlessMatch.h"
#include "characters/Character.h"
#include "content/AssetPaths.h"
#include "content/BuildingBuilder.h"
#include "content/BuildingLayoutReader.h"
#include "frontend/GameWindow.h"
#include "match/ScriptedPlayer.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiQuery.h"
#include "tests/support/window/XvfbDisplay.h"

namespace {

using Engine::Vector3;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr float kEyeHeight = 1.6f;
constexpr float kWalkSpeed = 3.0f;  // metres per second
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kDoorButton = "Door";  // the match window's door button

// The mean colour of the middle of the picture (a fifth of it each way).
std::array<float, 3> MiddleColour(const Frontend::FramePicture& p) {
    std::array<float, 3> sum{};
    int n = 0;
    for (int y = p.height * 2 / 5; y < p.height * 3 / 5; ++y)
        for (int x = p.width * 2 / 5; x < p.width * 3 / 5; ++x, ++n)
            for (int c = 0; c < 3; ++c) sum[c] += p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3 + c];
    for (float& s : sum) s /= static_cast<float>(n);
    return sum;
}

float Luma(const std::array<float, 3>& c) { return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2]; }

TEST(DoorWalkTest, TheDoorFillsTheViewUntilItOpensAndTheRoomBehindItIsLitByItsOwnLamp) {
    std::string whyNot;
    const auto display = TestSupport::XvfbDisplay::Start(whyNot);
    if (!display) GTEST_SKIP() << whyNot;
    const BuildingLayoutResult read = LoadBuildingLayout(BuildingDataFile());
    ASSERT_TRUE(read.ok()) << read.message;
    Engine::World world;
    Engine::GameObject* eye = nullptr;
    Engine::Animator* door = nullptr;
    {
        Engine::World::Scope scope(world);
        const Building building = BuildBuilding(world, *read.layout);
        for (const PlacedDoor& d : building.doors)
            if (d.door && d.door->name() == "Door_ClassroomWest") door = d.door->GetComponent<Engine::Animator>();
        ASSERT_NE(door, nullptr);
        // In the corridor, 3 m before the door (which stands at x -24 in the wall at z -8), facing it.
        eye = &world.CreateObject("Walker");
        eye->SetTag("MainCamera");
        eye->transform().SetPosition({-24.0f, kEyeHeight, -5.0f});
        eye->transform().SetRotation(glm::angleAxis(glm::pi<float>(), Vector3(0.0f, 1.0f, 0.0f)));
        eye->AddComponent<Engine::Camera>();
    }
    auto window = Frontend::GameWindow::Open(
        {.window = {.width = kWidth, .height = kHeight, .vsync = false}, .sound = false}, world, whyNot);
    ASSERT_TRUE(window) << whyNot;
    // Steps and draws frames, the walker going `speed` m/s towards -z; the picture of the last one.
    auto frames = [&](int n, float speed) {
        for (int i = 0; i < n; ++i) {
            window->PollEvents();
            {
                Engine::World::Scope scope(world);
                eye->transform().Translate(Vector3(0.0f, 0.0f, -speed * kFrame));
            }
            world.Step(kFrame);
            window->Draw();
            if (i + 1 < n) window->Present();
        }
        return window->Picture();
    };

    const std::array<float, 3> closed = MiddleColour(frames(2, 0.0f));
    {
        Engine::World::Scope scope(world);
        door->SetBool("IsOpen", true);
    }
    const std::array<float, 3> open = MiddleColour(frames(60, 0.0f));  // the leaf swings in half a second
    // Through the doorway and 5 m into the room.
    const std::array<float, 3> room = MiddleColour(frames(static_cast<int>(8.0f / kWalkSpeed / kFrame), kWalkSpeed));

    // The closed door, 3 m away beside the corridor's warm lamp, is brown and lit.
    EXPECT_GT(closed[0], closed[2] * 1.3f) << "no brown door in the middle";
    EXPECT_GT(Luma(closed), 25.0f);
    // Open, the view goes past it into the classroom, to its grey far wall 15 m away, darker.
    EXPECT_GT(open[2] / open[0], closed[2] / closed[0] + 0.2f) << "the door still fills the view";
    EXPECT_LT(Luma(open), Luma(closed));
    // Inside, the classroom's own cold lamp lights its far wall, bluer than the corridor's door.
    EXPECT_GT(room[2] / room[0], closed[2] / closed[0] + 0.2f);
    EXPECT_GT(Luma(room), 20.0f) << "the classroom is unlit";
}

// The player's character, alone in the building's match, put in the corridor 3 m before the door:
// the scripted player turns it to the door, walks it into the door's reach, presses the door
// button, and walks it through the doorway to the room's lamp, every step on the character's own
// legs (no step lands it on the point). Its view changes as the walker's does.
TEST(DoorWalkTest, AScriptedCharacterOpensTheDoorAndWalksIntoTheRoomBehindIt) {
    std::string whyNot;
    const auto display = TestSupport::XvfbDisplay::Start(whyNot);
    if (!display) GTEST_SKIP() << whyNot;
    HeadlessMatch match({.players = 1, .scene = MatchScene::Building, .seed = 1, .seconds = 1e9f},
                        [](const TimelineEvent&) {});
    Engine::World& player = match.player();
    auto window = Frontend::GameWindow::Open(
        {.window = {.width = kWidth, .height = kHeight, .vsync = false}, .sound = false}, player, whyNot);
    ASSERT_TRUE(window) << whyNot;
    const auto me = [&] {
        Engine::World::Scope scope(player);
        return Qor::Character::Character::Local();
    };
    for (int i = 0; i < 600 && !me(); ++i) {
        window->PollEvents();
        match.Step();
    }
    ASSERT_NE(me(), nullptr) << "the player has no character";
    {
        Engine::World::Scope scope(player);
        me()->transform().SetPosition({-24.0f, 0.0f, -5.0f});
    }
    ScriptedPlayer script(player);
    float longestStride = 0.0f;
    // Runs the steps to their end, each frame drawn; the picture of the last frame.
    auto walk = [&](std::initializer_list<ScriptedPlayer::Step> steps) {
        for (const ScriptedPlayer::Step& step : steps) script.Add(step);
        for (int i = 0; i < 600 && !script.finished(); ++i) {
            window->PollEvents();
            const Vector3 before = me()->transform().position();
            {
                Engine::World::Scope scope(player);
                script.Drive(HeadlessMatch::kFrameTime);
            }
            match.Step();
            Vector3 stride = me()->transform().position() - before;
            stride.y = 0.0f;
            longestStride = std::max(longestStride, glm::length(stride));
            window->Draw();
            window->Present();
        }
        EXPECT_TRUE(script.finished()) << "the script did not come to its end";
        window->PollEvents();
        match.Step();
        window->Draw();
        const std::array<float, 3> middle = MiddleColour(window->Picture());
        window->Present();
        return middle;
    };
    const auto place = [](float z) {
        return [z]() -> std::optional<Vector3> { return Vector3(-24.0f, 0.0f, z); };
    };

    const std::array<float, 3> closed =
        walk({ScriptedPlayer::Face(place(-8.0f)), ScriptedPlayer::WalkTo(place(-6.8f), 0.2f)});
    EXPECT_TRUE(Engine::UiQuery(player).IsShown("DoorBtn")) << "the character is not at the door";
    const std::array<float, 3> open =
        walk({ScriptedPlayer::Press(kDoorButton), ScriptedPlayer::Wait(0.6f)});
    const std::array<float, 3> room = walk({ScriptedPlayer::WalkTo(place(-13.0f), 0.3f)});

    EXPECT_LT(longestStride, 0.2f) << "the character was put on a point instead of walking";
    EXPECT_LT(me()->transform().position().z, -12.0f) << "the character is not in the classroom";
    EXPECT_GT(closed[0], closed[2] * 1.3f) << "no brown door in the middle";
    EXPECT_GT(Luma(closed), 25.0f);
    EXPECT_GT(open[2] / open[0], closed[2] / closed[0] + 0.2f) << "the door still fills the view";
    EXPECT_GT(room[2] / room[0], closed[2] / closed[0] + 0.2f);
    EXPECT_GT(Luma(room), 20.0f) << "the classroom is unlit";
}

}  // namespace
