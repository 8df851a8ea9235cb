// Scripted players drive the character through the controls a person uses: the movement and look
// axes and the named action buttons.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "characters/Character.h"
#include "match/ActionButtons.h"
#include "match/ScriptedPlayer.h"
#include "platform/kits/movement/CameraRigController.h"
#include "tests/support/match/CharacterRoom.h"

namespace {

class ScriptedPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(room.JoinAll()); }
    // Steps until the script is done, its input going in before each frame.
    bool Play(int maxFrames) {
        for (int i = 0; i < maxFrames && !script.finished(); ++i) {
            script.Drive(room.dt());
            room.Step();
        }
        return script.finished();
    }
    Engine::Vector3 At() { return room.local(0)->transform().position(); }

    CharacterRoom room{1, 5};
    ScriptedPlayer script{room.world(0)};
};

TEST_F(ScriptedPlayerTest, WalksToAPointWhateverWayItFaces) {
    const Engine::Vector3 start = At();
    const Engine::Vector3 goal = start + Engine::Vector3(-4.0f, 0.0f, 3.0f);
    room.local(0)->cameraController->SetRotationAngles(0.0f, 70.0f);
    script.Add(ScriptedPlayer::WalkTo([goal] { return goal; }, 0.3f));
    Play(60);
    EXPECT_LT(glm::length(goal - At()), 4.0f);  // on its own feet, a second into the walk
    ASSERT_TRUE(Play(60 * 5));
    Engine::Vector3 left = goal - At();
    left.y = 0.0f;
    EXPECT_LT(glm::length(left), 0.5f);
}

TEST_F(ScriptedPlayerTest, TurnsTheViewTowardAPoint) {
    const Engine::Vector3 goal = At() + Engine::Vector3(5.0f, 0.0f, -5.0f);
    script.Add(ScriptedPlayer::Face([goal] { return goal; }));
    ASSERT_TRUE(Play(60 * 2));
    EXPECT_NEAR(std::remainder(room.local(0)->cameraController->yaw() - 135.0f, 360.0f), 0.0f,
                ScriptedPlayer::FaceTolerance);
}

TEST_F(ScriptedPlayerTest, PressesTheAttackButtonOnceAndWaits) {
    script.Add(ScriptedPlayer::Press(ActionButtons::Attack));
    script.Add(ScriptedPlayer::Wait(0.5f));
    script.Add(ScriptedPlayer::Press(ActionButtons::Attack));
    for (int i = 0; i < 3; ++i) {
        script.Drive(room.dt());
        room.Step();
    }
    EXPECT_FALSE(room.controller(0).canAttack);  // the first press punched
    ASSERT_TRUE(Play(60 * 2));
    room.StepSeconds(0.6f);
    EXPECT_TRUE(room.controller(0).canAttack);  // the second fell in the lock and started none
}

}  // namespace
