/*
 * Checks the camera side of movement: a rig turned by look input, a follower that trails a target,
 * and a model that turns to face as a camera does. The rig tests set ScriptedLook, step the world
 * and compare the rig's own angles with the heading its transform shows. The last two tests build
 * their own worlds and cover a missing, a moved and a destroyed target.
 */
#include "MovementFixture.h"
#include "platform/kits/movement/CameraInput.h"
#include "platform/kits/movement/CameraRigController.h"
#include "platform/kits/movement/Heading.h"
#include "platform/kits/movement/SmoothFollow.h"
#include "platform/kits/movement/TurnTowardCamera.h"

namespace Engine::Testing {
namespace {

// Holds its values until the test changes them, like a stick kept in one position.
class ScriptedLook final : public CameraInput {
public:
    using CameraInput::CameraInput;
    float HorizontalLook() override { return h; }
    float VerticalLook() override { return v; }
    float h = 0.0f, v = 0.0f;
};

class Rig : public ::testing::Test {
protected:
    // Smoothing 0 lets the rig reach its wanted angles within the step, so tests can compare exact
    // degrees. look is added to the rig's object, so world, rig and look must stay declared in
    // that order.
    Rig()
        : rig(world.CreateObject("rig").AddComponent<CameraRigController>(CameraRigDesc{.smoothing = 0.0f})),
          look(rig.gameObject().AddComponent<ScriptedLook>()) {}
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    // The heading read from the transform, to show that the angle the rig reports has really been
    // applied.
    float shownYaw() { return HeadingDegrees(rig.transform()); }

    World world;
    CameraRigController& rig;
    ScriptedLook& look;
};

TEST_F(Rig, InputTurnsAtTheCameraSpeed) {
    look.h = 0.5f;
    Steps(60);  // 0.5 × 150°/s for one second
    EXPECT_NEAR(rig.yaw(), 75.0f, 0.01f);
    EXPECT_NEAR(shownYaw(), 75.0f, 0.01f);
    EXPECT_NEAR(rig.pitch(), 0.0f, 1e-4f);
}

TEST_F(Rig, PitchStaysWithinTheLimits) {
    // Both limits are given as positive sizes while looking up is a negative pitch, so the allowed
    // range here is -30 to 45.
    rig.upperPitchLimit = 30.0f;
    rig.lowerPitchLimit = 45.0f;
    look.v = -1.0f;  // up
    Steps(60);
    EXPECT_FLOAT_EQ(rig.pitch(), -30.0f);
    EXPECT_GT(rig.transform().forward().y, 0.4f);  // looking up
    look.v = 1.0f;
    Steps(60);
    EXPECT_FLOAT_EQ(rig.pitch(), 45.0f);
    // Angles set directly are held to the same limits: 80 becomes 45.
    rig.SetRotationAngles(80.0f, 10.0f);
    EXPECT_FLOAT_EQ(rig.pitch(), 45.0f);
}

TEST_F(Rig, SmoothingEasesAndSetRotationAnglesJumps) {
    rig.smoothing = 10.0f;
    look.h = 1.0f;
    Steps(1);
    // One step at full input asks for 150 / 60 = 2.5 degrees. Easing covers only part of that at
    // first, and the rest follows in later steps although the input is back at zero.
    const float wanted = 150.0f * kDt;
    EXPECT_GT(rig.yaw(), 0.0f);
    EXPECT_LT(rig.yaw(), wanted);
    look.h = 0.0f;
    Steps(120);
    EXPECT_NEAR(rig.yaw(), wanted, 1e-3f);
    rig.SetRotationAngles(20.0f, -90.0f);  // leveling a camera at once, as a death scene does
    EXPECT_FLOAT_EQ(rig.pitch(), 20.0f);
    EXPECT_NEAR(shownYaw(), -90.0f, 1e-3f);
    // A further step must not move the rig: the jump replaces the wanted angles too, or it would
    // ease back toward 2.5.
    Steps(1);
    EXPECT_NEAR(rig.yaw(), -90.0f, 1e-3f);
}

TEST_F(Rig, TakesItsStartFromTheTransformAndItsInputFromWhereItIsTold) {
    GameObject& o = world.CreateObject("turned");
    o.transform().SetLocalEulerAngles({-10, 270, 0});
    auto& turned = o.AddComponent<CameraRigController>(CameraRigDesc{.smoothing = 0.0f});
    // The start angle 270 is read as -90, the same direction within the signed range.
    EXPECT_NEAR(turned.yaw(), -90.0f, 1e-3f);
    EXPECT_NEAR(turned.pitch(), -10.0f, 1e-3f);
    // Both rigs now read the same component, so one step of full input turns each by 2.5 degrees.
    turned.input = look;  // the stick lives on another object
    look.h = 1.0f;
    Steps(1);
    EXPECT_NEAR(turned.yaw(), -90.0f + 150.0f * kDt, 1e-3f);
    // A switched-off input counts as no input, and both rigs keep the angle they had.
    look.SetEnabled(false);
    Steps(5);
    EXPECT_NEAR(turned.yaw(), -90.0f + 150.0f * kDt, 1e-3f);
    EXPECT_NEAR(rig.yaw(), 150.0f * kDt, 1e-3f);
}

TEST_F(Rig, WalkerGoesWhereTheRigLooks) {
    GameObject& o = world.CreateObject("walker");
    o.AddComponent<Rigidbody>(RigidbodyDesc{.constraints = RigidbodyConstraints::FreezeRotation});
    o.AddComponent<CapsuleCollider>();
    o.AddComponent<Mover>();
    o.AddComponent<Walker>().directionSource = rig.gameObject();
    o.AddComponent<ScriptedInput>().v = 1.0f;
    // The pitch of 40 must not slow the walk or tilt it: only the heading counts, so one second at
    // 4 units per second ends at x = 4.
    rig.SetRotationAngles(40.0f, 90.0f);
    Steps(60);
    EXPECT_NEAR(o.transform().position().x, 4.0f, 0.01f);
    EXPECT_NEAR(o.transform().position().z, 0.0f, 0.01f);
}

TEST(SmoothFollowing, CatchesUpSwitchesAndStaysWhenTheTargetIsGone) {
    World world;
    GameObject& a = world.CreateObject("a");
    a.transform().SetPosition({10, 0, 0});
    GameObject& b = world.CreateObject("b");
    b.transform().SetPosition({0, 0, -10});
    auto& follow =
        world.CreateObject("rig").AddComponent<SmoothFollow>(SmoothFollowDesc{.offset = {0, 1.6f, 0}});
    world.Step(kDt);
    EXPECT_EQ(follow.transform().position(), Vector3(0.0f));  // no target yet
    follow.SetTarget(&a);
    world.Step(kDt);
    const float x = follow.transform().position().x;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 10.0f);
    // Each step closes part of the remaining gap, so arrival is checked with a tolerance after two
    // more seconds.
    for (int i = 0; i < 120; ++i) world.Step(kDt);
    EXPECT_NEAR(glm::distance(follow.transform().position(), Vector3(10, 1.6f, 0)), 0.0f, 1e-3f);
    follow.SetTarget(&b);
    // Speed 0 means no easing: a single step lands exactly on the target plus the offset, which is
    // why equality can be tested below.
    follow.followSpeed = 0.0f;
    world.Step(kDt);
    EXPECT_EQ(follow.transform().position(), Vector3(0, 1.6f, -10));
    world.DestroyImmediate(b);
    world.Step(kDt);
    EXPECT_EQ(follow.target(), nullptr);
    EXPECT_EQ(follow.transform().position(), Vector3(0, 1.6f, -10));
}

TEST(TurningTowardCamera, TurnsAtOnceOrAtItsSpeedTheShortWay) {
    World world;
    GameObject& camera = world.CreateObject("camera");
    camera.transform().SetEulerAngles({35, 120, 0});
    GameObject& model = world.CreateObject("model");
    auto& turn = model.AddComponent<TurnTowardCamera>();
    world.Step(kDt);
    EXPECT_NEAR(HeadingDegrees(model.transform()), 0.0f, 1e-3f);  // no camera: no turn
    turn.cameraObject = camera;
    world.Step(kDt);
    EXPECT_NEAR(HeadingDegrees(model.transform()), 120.0f, 1e-3f);
    EXPECT_NEAR(model.transform().forward().y, 0.0f, 1e-5f);  // stays upright
    turn.turnSpeed = 60.0f;
    // From 170 to -170 is 20 degrees through 180 and 340 the other way. At 60 degrees per second
    // one step turns 1 degree, giving 171, and the next 60 steps are more than enough for the
    // remaining 19.
    model.transform().SetEulerAngles({0, 170, 0});
    camera.transform().SetEulerAngles({0, -170, 0});
    world.Step(kDt);
    EXPECT_NEAR(HeadingDegrees(model.transform()), 171.0f, 1e-3f);  // through 180, not back through 0
    for (int i = 0; i < 60; ++i) world.Step(kDt);
    EXPECT_NEAR(HeadingDegrees(model.transform()), -170.0f, 1e-3f);
    world.DestroyImmediate(camera);
    world.Step(kDt);
    EXPECT_NEAR(HeadingDegrees(model.transform()), -170.0f, 1e-3f);
}

}  // namespace
}  // namespace Engine::Testing
