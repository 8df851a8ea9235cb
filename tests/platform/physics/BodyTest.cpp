/*
 * Checks how rigid bodies move and collide when the world steps. The tests place walls, zones and
 * capsule bodies through the fixture, drive them with Push or by moving their transforms, and then
 * read positions back from the transforms. Expected places follow from velocity times time, with
 * kDt making 60 frames one second. Motion is simulated in x and z only; height decides whether two
 * things can meet. The last test runs one scene twice and compares the results.
 */
#include "PhysicsFixture.h"

namespace Engine::Testing {
namespace {

using Bodies = PhysicsTest;

constexpr RigidbodyDesc kDynamic{.constraints = RigidbodyConstraints::FreezeRotation};

// Drives a body at a fixed velocity for some frames.
void Push(World& world, Rigidbody& rb, const Vector3& velocity, int frames, float dt = kDt) {
    for (int i = 0; i < frames; ++i) {
        // Set again before each step, because a contact may have taken part of the velocity away
        // in the last one.
        rb.SetVelocity(velocity);
        world.Step(dt);
    }
}

TEST_F(Bodies, DynamicBodyMovesItsObjectAndKeepsItsHeight) {
    GameObject& body = Body("body", {0, 2, 0}, kDynamic);
    auto& rb = *body.GetComponent<Rigidbody>();
    // One second at this velocity moves the body by 2 in x and 1 in z. The 5 upwards must have no
    // effect and read back as 0.
    Push(world, rb, {2, 5, 1}, 60);
    const Vector3 p = body.transform().position();
    EXPECT_NEAR(p.x, 2.0f, 1e-3f);
    EXPECT_NEAR(p.z, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);  // heights are not Box2D's
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-4f);
    EXPECT_EQ(rb.velocity().y, 0.0f);
}

TEST_F(Bodies, WallStopsADynamicBodyAndItSlidesAlong) {
    Wall("wall", {2, 1, 0}, {1, 2, 20});  // face at x = 1.5
    GameObject& body = Body("body", {0, 0, 0}, kDynamic);
    // In 1.5 seconds the body would reach x = 4.5 if nothing stood in its way, well beyond the
    // wall.
    Push(world, *body.GetComponent<Rigidbody>(), {3, 0, 1}, 90);
    const Vector3 p = body.transform().position();
    EXPECT_LT(p.x, 1.5f - 0.4f + 0.02f);  // capsule radius 0.4 keeps it off the face
    EXPECT_GT(p.x, 1.5f - 0.4f - 0.05f);
    EXPECT_NEAR(p.z, 1.5f, 0.1f);  // the sideways part goes on
}

// Both walls stand in the path in x and z. The ceiling spans heights 4 to 6 and the capsule 0 to
// 2, so height rules out that contact; the glass is level with the body, and only the ignored
// layer pair lets it through.
TEST_F(Bodies, LowWallsDoNotBlockAndIgnoredLayersPassThrough) {
    Wall("ceiling", {2, 5, 0}, {1, 2, 20});  // above the body's head
    GameObject& glass = Wall("glass", {4, 1, 0}, {1, 2, 20});
    glass.SetLayer(9);
    GameObject& body = Body("body", {0, 0, 0}, kDynamic);
    body.SetLayer(8);
    physics().IgnoreLayerCollision(8, 9);
    Push(world, *body.GetComponent<Rigidbody>(), {6, 0, 0}, 60);
    EXPECT_NEAR(body.transform().position().x, 6.0f, 1e-3f);
}

TEST_F(Bodies, TeleportMovesTheBodyWithTheObject) {
    Wall("wall", {2, 1, 0}, {1, 2, 20});
    GameObject& body = Body("body", {0, 0, 0}, kDynamic);
    auto& rb = *body.GetComponent<Rigidbody>();
    // The body is already being simulated when it is teleported, so its physics side has a
    // position of its own that must be replaced.
    Push(world, rb, {1, 0, 0}, 10);
    body.transform().SetPosition({5, 0, 0});  // past the wall
    Push(world, rb, {1, 0, 0}, 60);
    // 5 plus one second at speed 1. A body left behind in the simulation would have been stopped
    // by the wall instead.
    EXPECT_NEAR(body.transform().position().x, 6.0f, 1e-3f);
}

TEST_F(Bodies, ConstraintsHoldTheirAxes) {
    struct Case {
        const char* what;
        RigidbodyConstraints constraints;
        Vector3 expected;
    };
    const Case cases[] = {
        {"free", RigidbodyConstraints::FreezeRotation, {1, 0, 1}},
        {"x frozen", RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX, {0, 0, 1}},
        {"z frozen", RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ, {1, 0, 0}},
        {"all frozen", RigidbodyConstraints::FreezeAll, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world for each case keeps the bodies from meeting each other.
        World w;
        GameObject& o = w.CreateObject("body");
        auto& rb = o.AddComponent<Rigidbody>(RigidbodyDesc{.constraints = c.constraints});
        o.AddComponent<SphereCollider>();
        Push(w, rb, {1, 0, 1}, 60);
        const Vector3 p = o.transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
    }
}

TEST_F(Bodies, FrozenRotationKeepsTheYawAgainstAGlancingHit) {
    Wall("wall", {2, 1, 0}, {1, 2, 1});
    GameObject& spinning = Body("spinning", {0, 0, 0.6f}, {});
    GameObject& fixed = Body("fixed", {0, 0, -0.6f}, kDynamic);
    spinning.transform().SetEulerAngles({0, 10, 0});
    fixed.transform().SetEulerAngles({0, 10, 0});
    // Lying capsules hit the wall's corner off centre.
    for (GameObject* o : {&spinning, &fixed}) o->GetComponent<CapsuleCollider>()->SetDirection(CapsuleAxis::X);
    // Push steps the world itself, so it cannot drive two bodies in the same frame; both
    // velocities are set here before the one step.
    for (int i = 0; i < 60; ++i) {
        spinning.GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
        fixed.GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
        world.Step(kDt);
    }
    EXPECT_NEAR(fixed.transform().eulerAngles().y, 10.0f, 1e-3f);
    // Shows that the hit is strong enough to turn a free body; without it the check on the fixed
    // one would prove little.
    EXPECT_GT(std::abs(spinning.transform().eulerAngles().y - 10.0f), 1.0f);
}

TEST_F(Bodies, StandingBodyIsNotPushedAside) {
    GameObject& remote = Body("remote", {1, 0, 0}, {.constraints = RigidbodyConstraints::FreezeAll});
    GameObject& walker = Body("walker", {0, 0, 0}, kDynamic);
    Push(world, *walker.GetComponent<Rigidbody>(), {2, 0, 0}, 60);
    EXPECT_FLOAT_EQ(remote.transform().position().x, 1.0f);
    EXPECT_LT(walker.transform().position().x, 0.25f);  // two radii of 0.4 apart
    remote.transform().SetPosition({3, 0, 0});          // the network moves it; it follows
    // The step lets the simulation take up the new position; the walker stands still meanwhile.
    // The probe below is at height 1, the middle of the capsule.
    Push(world, *walker.GetComponent<Rigidbody>(), {0, 0, 0}, 1);
    EXPECT_EQ(physics().OverlapSphere({3, 1, 0}, 0.1f).size(), 1u);
}

TEST_F(Bodies, KinematicBodyPushesDynamicOnes) {
    GameObject& door = Body("door", {0, 0, 0}, {.isKinematic = true});
    GameObject& box = Body("box", {1, 0, 0}, kDynamic);
    for (int i = 1; i <= 30; ++i) {
        // A kinematic body is moved through its transform. After 30 frames of 0.05 the door is at
        // 1.5, past the box's start at 1, so the box must have been pushed ahead.
        door.transform().SetPosition({0.05f * static_cast<float>(i), 0, 0});
        world.Step(kDt);
    }
    EXPECT_GT(box.transform().position().x, 1.5f - 0.05f);
}

TEST_F(Bodies, ContactsDoNotMoveAFrozenAxis) {
    GameObject& pusher = Body("pusher", {0, 0, 0}, {.isKinematic = true});
    // The offset of 0.3 in z gives the contact a sideways part. The pusher ends at x = 0.6, 0.4
    // short of the rail, so radii adding up to 0.8 need about 0.69 between them in z.
    GameObject& rail =
        Body("rail", {1, 0, 0.3f},
             {.constraints = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX});
    for (int i = 1; i <= 20; ++i) {
        pusher.transform().SetPosition({0.03f * static_cast<float>(i), 0, 0});
        world.Step(kDt);
    }
    EXPECT_FLOAT_EQ(rail.transform().position().x, 1.0f);
    EXPECT_GT(rail.transform().position().z, 0.35f);  // pushed aside along the free axis
}

TEST_F(Bodies, RemovingTheRigidbodyLeavesAStaticCollider) {
    GameObject& body = Body("body", {0, 0, 0}, kDynamic);
    Zone("zone", {0, 0, 0});
    Steps(1);
    // Drops the enter calls of the first step, so that only the effect of removing the Rigidbody
    // is compared.
    calls.clear();
    world.DestroyImmediate(*body.GetComponent<Rigidbody>());
    Steps(1);
    EXPECT_EQ(calls, (Calls{"body exit zone", "zone exit body"}));  // now static against static
    EXPECT_EQ(physics().OverlapSphere({0, 1, 0}, 0.1f, kAllLayers, TriggerQuery::Ignore).size(), 1u);
    body.transform().SetPosition({5, 0, 0});
    // No step lies between the move and this query: a static collider is found at its object's new
    // place at once. Ignoring triggers keeps the zone out of the counts.
    EXPECT_EQ(physics().OverlapSphere({5, 1, 0}, 0.1f, kAllLayers, TriggerQuery::Ignore).size(), 1u);
    world.DestroyImmediate(body);
    EXPECT_TRUE(physics().OverlapSphere({5, 1, 0}, 0.1f).empty());
}

TEST_F(Bodies, LongFramesAreSplitIntoSubSteps) {
    Wall("thin", {2, 1, 0}, {0.1f, 2, 20});
    GameObject& body = Body("body", {0, 0, 0}, kDynamic);
    body.GetComponent<CapsuleCollider>()->SetRadius(0.05f);
    // At speed 30 a sub-step of 1/120 s covers 0.25 units. Taken whole, the first frame would
    // carry the body from 0 to 3, across the wall at 2.
    physics().settings().maxSubStep = 1.0f / 120.0f;
    Push(world, *body.GetComponent<Rigidbody>(), {30, 0, 0}, 5, 0.1f);  // 3 units a frame
    EXPECT_LT(body.transform().position().x, 2.0f);
}

TEST_F(Bodies, LayerNames) {
    EXPECT_EQ(physics().LayerFromName("Default"), 0);
    EXPECT_EQ(physics().LayerFromName("Player"), -1);
    EXPECT_EQ(physics().LayerFromName(""), -1);
    EXPECT_TRUE(physics().SetLayerName(8, "Player"));
    EXPECT_EQ(physics().LayerFromName("Player"), 8);
    EXPECT_EQ(physics().LayerName(8), "Player");
    // A name without a layer adds no bit to the mask.
    EXPECT_EQ(physics().MaskFromNames({"Player", "Default", "Nope"}), LayerBit(8) | LayerBit(0));
    // The refused calls below write log lines, which are not wanted in the test's output.
    world.log().SetEnabled(false);
    EXPECT_FALSE(physics().SetLayerName(32, "Bad"));
    EXPECT_EQ(physics().LayerName(-1), "");
    physics().IgnoreLayerCollision(8, 8);
    physics().IgnoreLayerCollision(-1, 3);  // refused with a log line
    EXPECT_FALSE(physics().LayersCollide(8, 8));
    EXPECT_TRUE(physics().LayersCollide(8, 0));
    EXPECT_FALSE(physics().LayersCollide(-1, 0));
}

// Runs a small scene and returns where the bodies ended.
std::vector<Vector3> RunScene() {
    // The world is local to the call, so nothing carries over from one run to the next.
    World w;
    w.Local<PhysicsWorld>().IgnoreLayerCollision(8, 8);
    for (int i = 0; i < 10; ++i) {
        GameObject& wall = w.CreateObject("wall");
        // Two rows of five walls: number 7 stands at x = 2 * 2 = 4 and z = 1 * 3 + 2 = 5.
        wall.transform().SetPosition(
            {static_cast<float>(i % 5) * 2.0f, 0, static_cast<float>(i / 5) * 3.0f + 2});
        wall.AddComponent<BoxCollider>(BoxColliderDesc{.size = {1, 2, 0.5f}});
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
        GameObject& o = w.CreateObject("body");
        // Odd bodies go on layer 8, which ignores itself, so they pass through each other but
        // still meet the even ones.
        o.SetLayer(i % 2 ? 8 : 0);
        o.transform().SetPosition({static_cast<float>(i), 0, 0});
        bodies.push_back(
            &o.AddComponent<Rigidbody>(RigidbodyDesc{.constraints = RigidbodyConstraints::FreezeRotation}));
        o.AddComponent<CapsuleCollider>(CapsuleColliderDesc{.radius = 0.4f});
    }
    for (int f = 0; f < 240; ++f) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const float a = static_cast<float>(f) * 0.05f + static_cast<float>(i);
            bodies[i]->SetVelocity({std::sin(a) * 2.0f, 0, std::cos(a * 0.7f) * 3.0f});
        }
        // Frames 0, 3, 6 and so on last 2.5 times as long, so the comparison also covers uneven
        // frame times.
        w.Step(f % 3 ? kDt : 2.5f * kDt);
    }
    std::vector<Vector3> out;
    for (Rigidbody* rb : bodies) out.push_back(rb->transform().position());
    return out;
}

// The positions are compared exactly, without a tolerance.
TEST(BodiesDeterminism, SameRunSamePlaces) { EXPECT_EQ(RunScene(), RunScene()); }

}  // namespace
}  // namespace Engine::Testing
