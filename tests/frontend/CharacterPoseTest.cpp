/*
 * Checks where a character's parts are at chosen moments of its clips. Each test goes through At,
 * which puts the animator at a point of a state and applies the part's pose matrix to a rest
 * point; the result is compared with that same rest point.
 */
#include "frontend/CharacterPose.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/World.h"

namespace {

using Engine::Vector3;

const Vector3 kHead{0.0f, 1.65f, 0.0f};
const Vector3 kHand{0.0f, 1.2f, 0.35f};

// A model with the states a character's animator has, each clip as long as the game's.
class CharacterPoseTest : public testing::Test {
protected:
    void SetUp() override {
        Engine::AnimatorControllerDesc d;
        d.name = "Test";
        d.states = {{"Idle", 1.0f}, {"Move", 0.8f}, {"Jump", 0.6f, false}, {"Punch", 0.4f, false},
                    {"Dead", 1.2f, false}};
        d.defaultState = "Idle";
        Engine::World::Scope scope(world_);
        animator_ = &world_.CreateObject("Model").AddComponent<Engine::Animator>(
            std::make_shared<Engine::AnimatorController>(std::move(d)));
    }

    // Where a point of a part is in that state, at that point of its clip.
    Vector3 At(const std::string& state, float normalized, const char* part, const Vector3& p) {
        Engine::World::Scope scope(world_);
        // The world is never stepped, so the pose is read at exactly this point of the clip.
        animator_->Play(state, normalized);
        // With w = 1 the matrix's translation counts too, not just its rotation.
        return Vector3(Frontend::CharacterPose::Of(*animator_, part) * glm::vec4(p, 1.0f));
    }

    Engine::World world_;
    Engine::Animator* animator_ = nullptr;
};

TEST_F(CharacterPoseTest, TheDeadLieOnTheirBackOnceTheyHaveFallen) {
    const Vector3 standing = At("Dead", 0.0f, "Head", kHead);
    EXPECT_NEAR(standing.y, kHead.y, 1e-4f);
    const Vector3 lying = At("Dead", 0.5f, "Head", kHead);  // 0.6 s in, past the fall
    EXPECT_NEAR(lying.y, 0.0f, 1e-3f);
    // A quarter turn backwards about the feet takes (0, 1.65, 0) to (0, 0, -1.65).
    EXPECT_NEAR(lying.z, -kHead.y, 1e-3f) << "the head lies behind the feet";
}

TEST_F(CharacterPoseTest, APunchCarriesTheRightHandForwardAndBack) {
    EXPECT_GT(At("Punch", 0.5f, "RightHand", kHand).z, kHand.z + 0.3f);
    EXPECT_NEAR(At("Punch", 0.5f, "LeftHand", kHand).z, kHand.z, 1e-4f);
    EXPECT_NEAR(At("Punch", 1.0f, "RightHand", kHand).z, kHand.z, 1e-3f);
    EXPECT_GT(At("Punch", 0.5f, "RightClaw", kHand).z, kHand.z + 0.3f) << "a ghost punches the same way";
}

TEST_F(CharacterPoseTest, WalkingSwingsTheHandsOppositeWaysAndJumpingRaisesThem) {
    const float left = At("Move", 0.25f, "LeftHand", kHand).z - kHand.z;
    const float right = At("Move", 0.25f, "RightHand", kHand).z - kHand.z;
    // Without this, hands that never move would pass the mirror check below, since 0 equals -0.
    EXPECT_GT(std::abs(left), 0.1f);
    EXPECT_NEAR(left, -right, 1e-4f);
    EXPECT_GT(At("Move", 0.25f, "Body", kHead).y, kHead.y + 0.03f) << "the step lifts the body";
    EXPECT_GT(At("Jump", 0.5f, "LeftHand", kHand).y, kHand.y + 0.25f);
    // The jump pose raises the hands but adds no height to the body, unlike the step above.
    EXPECT_NEAR(At("Jump", 0.5f, "Body", kHead).y, kHead.y, 1e-4f);
}

}  // namespace
