// The dead human's spectator view: the view behind the body, and the change of view through the
// teammates in turn.
#include <gtest/gtest.h>

#include "characters/Character.h"
#include "match/ZuzidUrozManager.h"
#include "platform/kits/movement/SmoothFollow.h"
#include "platform/render/Camera.h"
#include "tests/support/match/CharacterRoom.h"

namespace {

TEST(SpectatorTest, TheViewGoesBehindTheBodyAndCyclesThroughTheTeam) {
    CharacterRoom room{5, 17};
    ASSERT_TRUE(room.JoinAll());
    ASSERT_TRUE(room.Divide({4}, {{0, 1}, {2, 3}, {-1, -1}}));
    Qor::Character::Character* me = room.local(0);
    ZuzidUrozManager& controller = room.controller(0);
    ASSERT_EQ(controller.TeamMates.size(), 2u);
    room.In(0, [&] { controller.TurnToThirdVision(); });
    EXPECT_TRUE(me->characterCamera->cullingMask() & 0x1000u);
    EXPECT_EQ(me->characterCamera->transform().parent()->localPosition(),
              Engine::Vector3(0.0f, 0.0f, -ZuzidUrozManager::SpectatorDistance));
    auto* follow = me->CameraRoot->GetComponent<Engine::SmoothFollow>();
    ASSERT_NE(follow, nullptr);
    std::vector<const Engine::GameObject*> followed;
    for (int i = 0; i < 4; ++i) {
        room.In(0, [&] { controller.FollowNextPlayer(); });
        followed.push_back(follow->target());
    }
    const Engine::GameObject* mate = &room.copy(0, 1)->gameObject();
    const Engine::GameObject* own = &me->gameObject();
    // The list holds the local body too; the view starts after it and alternates.
    EXPECT_NE(followed[0], followed[1]);
    EXPECT_EQ(followed[0], followed[2]);
    EXPECT_EQ(followed[1], followed[3]);
    EXPECT_TRUE((followed[0] == mate && followed[1] == own) || (followed[0] == own && followed[1] == mate));
}

}  // namespace
