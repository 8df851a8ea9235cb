/*
 * Checks how a walker turns scripted input into motion of its body and what it tells its
 * listeners. Most tests set the input on the fixture's character, step the world at 60 steps per
 * second and compare position, state and reports; tables of cases build fresh objects for each
 * row. Later tests change the listeners between steps or destroy objects from inside a report, and
 * the last one compares two identical runs.
 */
#include <functional>
#include <utility>

#include "MovementFixture.h"
#include "platform/kits/movement/CameraRigController.h"

namespace Engine::Testing {
namespace {

using Walking = MovementTest;

TEST_F(Walking, WalksAtItsSpeedAndReportsEveryStep) {
    // A step without input still reports, with moving false; with the 60 that follow this makes 61
    // reports.
    Steps(1);
    EXPECT_EQ(reports().moveReports, 1);
    EXPECT_FALSE(reports().lastMoving);
    EXPECT_TRUE(walker().isGrounded());
    input().v = 1.0f;
    Steps(60);
    EXPECT_NEAR(position().z, 4.0f, 1e-3f);
    EXPECT_NEAR(position().x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(position().y, 0.0f);
    EXPECT_TRUE(walker().isMoving());
    EXPECT_NEAR(walker().velocity().z, 4.0f, 1e-4f);
    EXPECT_EQ(reports().moveReports, 61);
    EXPECT_TRUE(reports().lastMoving);
    input().v = 0.0f;
    // The walker stops in the same step in which the input ends, without coasting, so the position
    // taken after it has to stay put.
    Steps(1);
    EXPECT_FALSE(walker().isMoving());
    EXPECT_FALSE(reports().lastMoving);
    const float stopped = position().z;
    Steps(10);
    EXPECT_FLOAT_EQ(position().z, stopped);
}

TEST_F(Walking, DirectionFollowsTheSourceHeading) {
    struct Case {
        const char* what;
        float yaw, h, v;
        Vector3 expected;  // after one second
    };
    // With the source turned 90 degrees, forward becomes +x and right becomes -z. The diagonal
    // input (1, 1) has length 1.41 and is cut to 1, so each axis gets 4 × 0.707, about 2.83, while
    // an input of -0.5 is below the cap and keeps its half speed.
    const Case cases[] = {
        {"forward", 0, 0, 1, {0, 0, 4}},
        {"right", 0, 1, 0, {4, 0, 0}},
        {"source turned right", 90, 0, 1, {4, 0, 0}},
        {"source turned, strafe right", 90, 1, 0, {0, 0, -4}},
        {"diagonal capped at full speed", 0, 1, 1, {4 * 0.70710678f, 0, 4 * 0.70710678f}},
        {"half stick", 0, 0, -0.5f, {0, 0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world of its own lets each case start at the origin with nothing left over from the
        // one before.
        World w;
        GameObject& cam = w.CreateObject("camera");
        cam.transform().SetEulerAngles({30, c.yaw, 0});  // pitch does not matter
        GameObject& o = w.CreateObject("walker");
        o.AddComponent<Rigidbody>(RigidbodyDesc{.constraints = RigidbodyConstraints::FreezeRotation});
        o.AddComponent<CapsuleCollider>();
        o.AddComponent<Mover>();
        o.AddComponent<Walker>().directionSource = cam;
        auto& in = o.AddComponent<ScriptedInput>();
        in.h = c.h;
        in.v = c.v;
        for (int i = 0; i < 60; ++i) w.Step(kDt);
        const Vector3 p = o.transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
    }
}

TEST_F(Walking, WallStopsItAndItSlidesAlong) {
    Wall({0, 1, 2}, {20, 2, 1});  // face at z = 1.5
    input().v = 1.0f;
    input().h = 0.5f;
    // The centre stops one radius before the face, at about 1.5 - 0.4 = 1.1. The input (0.5, 1) is
    // longer than 1 and is cut back, leaving about 1.79 units per second sideways, or 2.7 in 1.5
    // seconds; the wall reaches to x = 10, so the walker does not get past its end.
    Steps(90);
    EXPECT_LT(position().z, 1.5f - 0.4f + 0.02f);
    EXPECT_GT(position().z, 1.5f - 0.4f - 0.05f);
    EXPECT_GT(position().x, 2.0f);
    EXPECT_TRUE(walker().isMoving());  // the input still asks to move
}

TEST_F(Walking, SpeedCanBeChangedAndZeroStops) {
    input().v = 1.0f;
    walker().movementSpeed = 2.0f;
    Steps(60);
    EXPECT_NEAR(position().z, 2.0f, 1e-3f);
    // The new speed applies from the next step on, so the walker stays at the 2 units it covered
    // in the first second.
    walker().movementSpeed = 0.0f;
    Steps(30);
    EXPECT_NEAR(position().z, 2.0f, 1e-3f);
    EXPECT_TRUE(reports().lastMoving);  // moving is about the input, not the speed
}

TEST_F(Walking, FallsToTheGroundAndLands) {
    character.transform().SetPosition({0, 3, 0});
    Steps(1);
    EXPECT_FALSE(walker().isGrounded());
    EXPECT_LT(walker().velocity().y, 0.0f);
    // The limit of 120 steps keeps a walker that never lands from hanging the test.
    for (int i = 0; i < 120 && !walker().isGrounded(); ++i) Steps(1);
    EXPECT_TRUE(walker().isGrounded());
    EXPECT_FLOAT_EQ(position().y, 0.0f);
    EXPECT_EQ(reports().calls, (std::vector<std::string>{"land"}));
    // sqrt(2 * 3 / 9.81) is about 0.78 s
    EXPECT_NEAR(world.time().time, 0.78f, 0.05f);
}

TEST_F(Walking, JumpsOnAFreshPressAndLands) {
    // One step with the button up comes first, so that the next step sees a fresh press made from
    // the ground.
    Steps(1);
    input().jump = true;
    Steps(1);
    EXPECT_EQ(reports().calls, (std::vector<std::string>{"jump"}));
    EXPECT_TRUE(walker().isJumping());
    EXPECT_FALSE(walker().isGrounded());
    float peak = 0.0f;
    // Starts at 1 because the step that began the jump has already run and belongs to the time in
    // the air.
    int frames = 1;
    while (!walker().isGrounded() && frames < 200) {
        Steps(1);
        ++frames;
        peak = std::max(peak, position().y);
    }
    // v = 5, g = 9.81: up 1.27 units, about 1.02 s in the air
    EXPECT_NEAR(peak, 25.0f / (2 * 9.81f), 0.05f);
    // Rising and falling take v / g each, so the flight lasts 2 × 5 / 9.81, about 1.02 seconds.
    EXPECT_NEAR(frames * kDt, 10.0f / 9.81f, 0.05f);
    EXPECT_FALSE(walker().isJumping());
    EXPECT_EQ(reports().calls, (std::vector<std::string>{"jump", "land"}));
    Steps(30);  // the button is still held: no second jump
    EXPECT_EQ(reports().calls.size(), 2u);
    // The button has to be seen up for a step before holding it down counts as a new press.
    input().jump = false;
    Steps(1);
    input().jump = true;
    Steps(1);
    EXPECT_EQ(reports().calls.back(), "jump");
}

TEST_F(Walking, NoJumpWithoutGroundContact) {
    character.transform().SetPosition({0, 5, 0});
    input().jump = true;
    // Ten steps of falling cover only about 0.14 units, so the walker is still far above the
    // ground and has nothing to report, neither a jump nor a landing.
    Steps(10);
    EXPECT_TRUE(reports().calls.empty());
    EXPECT_FALSE(walker().isJumping());
}

TEST_F(Walking, JumpingWhileWalkingKeepsGoing) {
    Steps(1);
    input().v = 1.0f;
    input().jump = true;
    // Half a second is about half of the flight, so the walker is still in the air, and 0.5 × 4 =
    // 2 units shows that the jump takes nothing from its forward speed.
    Steps(30);
    EXPECT_TRUE(walker().isJumping());
    EXPECT_TRUE(walker().isMoving());
    EXPECT_NEAR(position().z, 2.0f, 1e-3f);
}

TEST_F(Walking, FrozenHeightNeverLeavesTheFloor) {
    // The assignment replaces the whole set of flags, so the rotation lock has to be named again
    // next to the height lock.
    character.GetComponent<Rigidbody>()->constraints =
        RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY;
    Steps(1);
    input().jump = true;
    Steps(10);
    EXPECT_FLOAT_EQ(position().y, 0.0f);
}

TEST_F(Walking, SwitchedOffPartsDoNotMove) {
    // The lambdas capture nothing and so convert to plain function pointers. Two rows destroy the
    // component instead of switching it off, to show that the remaining parts cope with its
    // absence.
    struct Case {
        const char* what;
        void (*off)(GameObject&);
    };
    const Case cases[] = {
        {"input off", [](GameObject& o) { o.GetComponent<ScriptedInput>()->SetEnabled(false); }},
        {"walker off", [](GameObject& o) { o.GetComponent<Walker>()->SetEnabled(false); }},
        {"mover off", [](GameObject& o) { o.GetComponent<Mover>()->SetEnabled(false); }},
        {"mover gone", [](GameObject& o) { o.world().DestroyImmediate(*o.GetComponent<Mover>()); }},
        {"input gone", [](GameObject& o) { o.world().DestroyImmediate(*o.GetComponent<ScriptedInput>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        GameObject& o = w.CreateObject("walker");
        o.AddComponent<Rigidbody>(RigidbodyDesc{.constraints = RigidbodyConstraints::FreezeRotation});
        o.AddComponent<CapsuleCollider>();
        o.AddComponent<Mover>();
        o.AddComponent<Walker>();
        o.AddComponent<ScriptedInput>().v = 1.0f;
        // Done before the first step, so not even one step of motion is allowed; with all parts
        // working, 30 steps would carry the walker 2 units.
        c.off(o);
        for (int i = 0; i < 30; ++i) w.Step(kDt);
        EXPECT_FLOAT_EQ(o.transform().position().z, 0.0f);
    }
}

TEST_F(Walking, RemoteCopyMovedByCodeEntersZonesAndStandsByItsHeight) {
    // A copy of another player's character: frozen body, mover and walker off, moved by the network.
    GameObject& copy = MakeCharacter("copy", {10, 0, 0});
    // With the body frozen and both components off, only the position set by the test can move the
    // copy.
    copy.GetComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeAll;
    copy.GetComponent<Mover>()->SetEnabled(false);
    copy.GetComponent<Walker>()->SetEnabled(false);
    // Writes down the name of each object whose collider enters the trigger, so one that entered
    // twice would show up twice.
    struct Entered : Component {
        using Component::Component;
        void OnTriggerEnter(Collider& other) override { names.push_back(other.gameObject().name()); }
        std::vector<std::string> names;
    };
    GameObject& zone = world.CreateObject("zone");
    zone.transform().SetPosition({20, 0, 0});
    zone.AddComponent<BoxCollider>(BoxColliderDesc{.size = {2, 2, 2}, .isTrigger = true});
    auto& entered = zone.AddComponent<Entered>();
    Steps(1);
    // The zone covers x from 19 to 21. The copy is put inside in one jump, and the step after it
    // is what reports the entry.
    copy.transform().SetPosition({20, 0.5f, 0});
    Steps(1);
    EXPECT_EQ(entered.names, (std::vector<std::string>{"copy"}));
    EXPECT_FALSE(copy.GetComponent<Walker>()->isGrounded());
    EXPECT_FLOAT_EQ(copy.transform().position().y, 0.5f);  // no gravity on a copy
    copy.transform().SetPosition({20, 0, 0});
    // No step runs between the move and this check: even while switched off, the walker answers
    // from its present height, not from a result kept from the last step.
    EXPECT_TRUE(copy.GetComponent<Walker>()->isGrounded());
    // The local walker is not pushed by the copy standing in its way.
    copy.transform().SetPosition({0, 0, 1.5f});
    input().v = 1.0f;
    Steps(60);
    // Two radii of 0.4 keep the centres 0.8 apart, so the walker should stop near 1.5 - 0.8 = 0.7;
    // unhindered it would reach 4.
    EXPECT_LT(position().z, 0.8f);
    EXPECT_FLOAT_EQ(copy.transform().position().z, 1.5f);
}

// The walker keeps its listeners between steps: one that comes or goes later is heard or not from the
// next step on.
TEST_F(Walking, ListenersThatComeOrGoLaterAreFollowed) {
    Steps(2);
    WalkerReports& later = character.AddComponent<WalkerReports>();
    Steps(3);
    EXPECT_EQ(later.moveReports, 3);
    EXPECT_EQ(reports().moveReports, 5);
    // While both listeners exist, reports() finds the one the fixture added first. Once that is
    // destroyed, the later one goes on from 3 to 5.
    const Ref<WalkerReports> first(reports());
    world.DestroyImmediate(*first);
    Steps(2);
    EXPECT_EQ(later.moveReports, 5);
}

TEST_F(Walking, ListenersMayDestroyTheWalker) {
    // Destroys the whole character, this component included, while the walker is still in the
    // middle of reporting. The held jump gives the walker a further event to deal with in the same
    // step.
    struct Destroyer : Component, WalkerListener {
        using Component::Component;
        void OnWalkerMoveInput(bool) override { world().DestroyImmediate(gameObject()); }
    };
    character.AddComponent<Destroyer>();
    input().jump = true;
    // The object is gone after the first step; the other two run on an empty world. From here on
    // character refers to nothing and must not be used.
    Steps(3);
    EXPECT_EQ(world.objectCount(), 0u);
}

// The first listener destroys, at once, something the walker would still report to.
TEST_F(Walking, ListenersMayDestroyAtOnceWhatIsStillToHear) {
    // Runs its action on the first report only. Moving the action into a local before the call
    // does two things: later reports find it empty, and the function being run outlives this
    // component when the action destroys it. Nothing here may touch a member after that call.
    struct Wrecker : Component, WalkerListener {
        Wrecker(GameObject& o, std::function<void(Component&)> act) : Component(o), act(std::move(act)) {}
        void OnWalkerMoveInput(bool) override {
            if (const auto once = std::exchange(act, {})) once(*this);
        }
        std::function<void(Component&)> act;
    };
    // The outcome of each row: whether the object is still there, and how many reports the second
    // listener has received. 0 means it survived but was never called, because the walker was
    // destroyed before reaching it.
    struct Case {
        const char* what;
        std::function<void(Component&)> act;
        bool objectRemains;
        int laterReports;  // of the listener after the wrecker; -1 when it is gone
    };
    const Case cases[] = {
        {"the character", [](Component& c) { c.world().DestroyImmediate(c.gameObject()); }, false, -1},
        {"the walker", [](Component& c) { c.world().DestroyImmediate(*c.GetComponent<Walker>()); }, true, 0},
        {"the next listener",
         [](Component& c) { c.world().DestroyImmediate(*c.GetComponent<WalkerReports>()); }, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& doomed = world.CreateObject("doomed");
        doomed.AddComponent<Rigidbody>();
        doomed.AddComponent<Mover>();
        doomed.AddComponent<Walker>();
        // Added before the other listener so that it hears the report first; the expected counts
        // depend on this order.
        doomed.AddComponent<Wrecker>(c.act);
        // A Ref tests as empty once its component is destroyed, so it can still be asked after the
        // steps, where a plain reference could not.
        const Ref<WalkerReports> later(doomed.AddComponent<WalkerReports>());
        Steps(3);
        GameObject* remains = world.Find("doomed");
        EXPECT_EQ(remains != nullptr, c.objectRemains);
        EXPECT_EQ(later ? later->moveReports : -1, c.laterReports);
        // Removed before the next row, or Find could return this leftover instead of the new
        // object of the same name.
        if (remains) world.DestroyImmediate(*remains);
    }
    // Three rows of three steps each make 9 reports.
    EXPECT_EQ(reports().moveReports, 9);  // the fixture's character is not disturbed
}

// Two characters in one world with scripted input; returns where they end.
std::vector<Vector3> RunTwoWalkers() {
    World w;
    std::vector<GameObject*> walkers;
    for (int i = 0; i < 2; ++i) {
        GameObject& o = w.CreateObject("w");
        o.transform().SetPosition({static_cast<float>(i) * 0.5f, 0, 0});
        o.AddComponent<Rigidbody>(RigidbodyDesc{.constraints = RigidbodyConstraints::FreezeRotation});
        o.AddComponent<CapsuleCollider>();
        o.AddComponent<Mover>();
        o.AddComponent<Walker>();
        o.AddComponent<ScriptedInput>();
        walkers.push_back(&o);
    }
    GameObject& wall = w.CreateObject("wall");
    wall.transform().SetPosition({0, 1, 3});
    wall.AddComponent<BoxCollider>(BoxColliderDesc{.size = {3, 2, 0.5f}});
    for (int f = 0; f < 300; ++f) {
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            auto* in = walkers[i]->GetComponent<ScriptedInput>();
            // The offset of 7 frames per walker gives the two different sideways input, so their
            // paths differ by more than the starting gap of 0.5.
            in->h = std::sin(static_cast<float>(f + 7 * i) * 0.1f);
            in->v = std::cos(static_cast<float>(f) * 0.03f);
            // The button is up for 40 frames and then down for 40, which gives fresh presses at
            // frames 40, 120, 200 and 280.
            in->jump = (f / 40) % 2 == 1;
        }
        // Every fourth step, beginning with the first, is three times as long, so the comparison
        // covers uneven frame times as well.
        w.Step(f % 4 ? kDt : 3 * kDt);
    }
    return {walkers[0]->transform().position(), walkers[1]->transform().position()};
}

// Compares the positions exactly, without tolerance: each run builds its own world, so the
// slightest dependence on leftover state would show as a difference.
TEST(WalkingDeterminism, SameInputsSamePlaces) { EXPECT_EQ(RunTwoWalkers(), RunTwoWalkers()); }

}  // namespace
}  // namespace Engine::Testing
