// The dead human's spectator view: the view behind the body, and the change of view through the
// living teammates in turn.
#include <gtest/gtest.h>

#include <vector>

#include "characters/Character.h"
#include "characters/InputProcessor.h"
#include "match/ZuzidUrozManager.h"
#include "platform/kits/movement/SmoothFollow.h"
#include "platform/render/Camera.h"
#include "tests/support/match/CharacterRoom.h"

namespace {

TEST(SpectatorTest, TheViewGoesBehindTheBodyAndCyclesThroughTheLivingTeammates) {
    CharacterRoom room{9, 17};
    ASSERT_TRUE(room.JoinAll());
    ASSERT_TRUE(room.Divide({7, 8}, {{0, 1, 2}, {3, 4, 5}, {6, -1, -1}}));
    Qor::Character::Character* me = room.local(0);
    ZuzidUrozManager& controller = room.controller(0);
    ASSERT_EQ(controller.TeamMates.size(), 3u);
    room.In(0, [&] { controller.TurnToThirdVision(); });
    EXPECT_TRUE(me->characterCamera->cullingMask() & 0x1000u);
    EXPECT_EQ(me->characterCamera->transform().parent()->localPosition(),
              Engine::Vector3(0.0f, 0.0f, -ZuzidUrozManager::SpectatorDistance));
    auto* follow = me->CameraRoot->GetComponent<Engine::SmoothFollow>();
    ASSERT_NE(follow, nullptr);
    const auto next = [&](int presses) {
        std::vector<const Engine::GameObject*> followed;
        for (int i = 0; i < presses; ++i) {
            room.In(0, [&] { controller.FollowNextPlayer(); });
            followed.push_back(follow->target());
        }
        return followed;
    };
    const auto die = [&](int i) {
        room.In(i, [&] { room.local(i)->inputProcessor->SetIsDead(true); });
        ASSERT_TRUE(room.RunUntil([&] { return room.copy(0, i)->IsDead(); }));
    };
    const Engine::GameObject* one = &room.copy(0, 1)->gameObject();
    const Engine::GameObject* two = &room.copy(0, 2)->gameObject();

    // Both teammates alive: the view alternates between them and never takes the player's own body.
    const auto both = next(4);
    EXPECT_NE(both[0], both[1]);
    EXPECT_EQ(both[0], both[2]);
    EXPECT_EQ(both[1], both[3]);
    for (const auto* target : both) EXPECT_TRUE(target == one || target == two);

    // One of them dead: every press stays on the other.
    die(1);
    EXPECT_EQ(next(3), (std::vector<const Engine::GameObject*>{two, two, two}));

    // Nobody left alive: the view stays where it was.
    die(2);
    EXPECT_EQ(next(2), (std::vector<const Engine::GameObject*>{two, two}));
}

}  // namespace
