/*
 * Checks which enter and exit reports trigger colliders and bodies receive as they meet, part,
 * change or vanish. Tests build objects, step the world so that overlaps are compared again, and
 * match the whole text log including its order. A line names the receiver first: "zone enter body"
 * was heard by the zone, "body enter zone" by the body. The log only grows, so a test clears it
 * between phases unless it wants the running total. Tables whose rows could disturb one another
 * build a fresh World per row, with the log declared outside it.
 */
#include "PhysicsFixture.h"
#include "tests/support/common/LogCapture.h"

#include <algorithm>

namespace Engine::Testing {
namespace {

using Triggers = PhysicsTest;

TEST_F(Triggers, KinematicBodyMovedByCodeEntersAndLeaves) {
    Zone("zone", {0, 0, 0});
    GameObject& body = Body("body", {5, 0, 0});
    Steps(1);
    EXPECT_TRUE(calls.empty());
    // Writing the transform gives the body no path to sweep, so the entry can come only from
    // comparing overlaps at the next step.
    body.transform().SetPosition({0.5f, 0, 0});
    Steps(1);
    EXPECT_EQ(calls, (Calls{"zone enter body", "body enter zone"}));
    calls.clear();
    Steps(3);  // staying inside reports nothing more
    EXPECT_TRUE(calls.empty());
    body.transform().SetPosition({5, 0, 0});  // teleported out
    Steps(1);
    EXPECT_EQ(calls, (Calls{"zone exit body", "body exit zone"}));
}

// Zones of every size and place the search for nearby colliders files differently: a body
// teleported in from far away finds each, and leaves it again.
TEST_F(Triggers, ZonesOfAnySizeAndPlaceAreFound) {
    struct Case {
        const char* what;
        Vector3 at, size, inside;
    };
    // The long zone spans x from -1500 to 1500, and its body lands at 1400, far from the centre
    // but inside. At x = 2.0e6 neighbouring floats are 0.125 apart, so the far zone is 8 wide to
    // leave room for rounding. The zone below zero covers -5.5 to -2.5 on x and z.
    const Case cases[] = {
        {"small", {1, 0, 1}, Vector3(2.0f), {1, 0, 1}},
        {"across cells below zero", {-4, 0, -4}, Vector3(3.0f), {-4.5f, 0, -3.5f}},
        {"long", {0, 0, 0}, {3000, 2, 2}, {1400, 0, 0}},
        {"far out", {2.0e6f, 0, 0}, Vector3(8.0f), {2.0e6f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& zone = Zone("zone", c.at, c.size);
        // z = 500 lies outside every row's zone; even the 3000 long one reaches only 1 unit along
        // z.
        GameObject& body = Body("body", {0, 0, 500});
        Steps(1);
        EXPECT_TRUE(calls.empty());
        body.transform().SetPosition(c.inside);
        Steps(1);
        EXPECT_EQ(calls, (Calls{"zone enter body", "body enter zone"}));
        calls.clear();
        body.transform().SetPosition({0, 0, 500});
        Steps(1);
        EXPECT_EQ(calls, (Calls{"zone exit body", "body exit zone"}));
        // The rows share the fixture's world, so both objects go before the next row, and the log
        // is emptied again in case their removal reported something.
        world.DestroyImmediate(zone);
        world.DestroyImmediate(body);
        calls.clear();
    }
}

// Who hears the exit depends on what is left. If the whole object is destroyed or deactivated, the
// zone alone is told; if just its collider goes, the body's object is still there to listen and
// both sides are told.
TEST_F(Triggers, BodyLeavesWhenItGoesAwayInside) {
    struct Case {
        const char* how;
        void (*leave)(World&, GameObject&);
        Calls expected;
    };
    const Case cases[] = {
        {"destroyed", [](World& w, GameObject& b) { w.DestroyImmediate(b); }, {"zone exit body"}},
        {"deactivated", [](World&, GameObject& b) { b.SetActive(false); }, {"zone exit body"}},
        {"collider off",
         [](World&, GameObject& b) { b.GetComponent<Collider>()->SetEnabled(false); },
         {"zone exit body", "body exit zone"}},
        {"collider destroyed",
         [](World& w, GameObject& b) { w.DestroyImmediate(*b.GetComponent<Collider>()); },
         {"zone exit body", "body exit zone"}},
        {"destroyed in a frame", [](World& w, GameObject& b) { w.Destroy(b); }, {"zone exit body"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Declared outside the block that holds the world, so it is destroyed after it. The
        // loggers write into it and may still do so while the world is torn down.
        Calls log;
        {
            World w;
            GameObject& zone = w.CreateObject("zone");
            zone.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vector3(2.0f), .isTrigger = true});
            zone.AddComponent<TriggerLog>(log);
            GameObject& body = w.CreateObject("body");
            body.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
            body.AddComponent<SphereCollider>();
            body.AddComponent<TriggerLog>(log);
            w.Step(kDt);
            // Both sides must have heard the entry, or the exit checked below would prove nothing.
            // ASSERT ends the whole test here, so the remaining rows are not run.
            ASSERT_EQ(log.size(), 2u);
            log.clear();
            c.leave(w, body);
            // The log is read after this step, so a row passes whether the exit is sent during the
            // change itself or during the step.
            w.Step(kDt);
            EXPECT_EQ(log, c.expected);
            log.clear();
            // Another step must stay silent: the ended pair may not be reported a second time.
            w.Step(kDt);
            EXPECT_TRUE(log.empty());
        }
    }
}

// No step runs between the destruction and the check, so the exit has to be sent from within
// DestroyImmediate. The zone has a logger too, but being destroyed it gets no line of its own.
TEST_F(Triggers, DestroyedZoneTellsTheBodiesInside) {
    GameObject& zone = Zone("zone", {0, 0, 0});
    Body("body", {0, 0, 0});
    Steps(1);
    calls.clear();
    world.DestroyImmediate(zone);
    EXPECT_EQ(calls, (Calls{"body exit zone"}));
}

// Covers two ways of being off, an inactive object and a disabled collider. The bodies are placed
// while the zones are off and never move afterwards, so the entry has to be found from the zone's
// side.
TEST_F(Triggers, ZoneSwitchedOnFindsTheBodiesAlreadyInside) {
    GameObject& zone = Zone("zone", {0, 0, 0});
    zone.SetActive(false);
    GameObject& other = Zone("other", {10, 0, 0});
    other.GetComponent<Collider>()->SetEnabled(false);
    Body("a", {0, 0, 0});
    Body("b", {10, 0, 0});
    Steps(2);
    EXPECT_TRUE(calls.empty());
    zone.SetActive(true);
    other.GetComponent<Collider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(calls, (Calls{"zone enter a", "a enter zone", "other enter b", "b enter other"}));
}

TEST_F(Triggers, ReportsComeInRegistrationOrderExitsFirst) {
    Zone("z1", {0, 0, 0});
    Zone("z2", {0, 0, 10});
    GameObject& b1 = Body("b1", {0, 0, 10});
    Body("b2", {0, 0, 0});
    Steps(1);
    // b1 was created before b2, yet its pair comes second: the order of the zones decides, z1
    // before z2. Within a pair the zone is told before the body.
    EXPECT_EQ(calls, (Calls{"z1 enter b2", "b2 enter z1", "z2 enter b1", "b1 enter z2"}));
    calls.clear();
    b1.transform().SetPosition({0, 0, 0});  // leaves z2 and enters z1 in one step
    Steps(1);
    // Zone order alone would put z1's entry first. The exit from z2 still precedes it, so a
    // listener sees b1 leave the old zone before it enters the new one.
    EXPECT_EQ(calls, (Calls{"z2 exit b1", "b1 exit z2", "z1 enter b1", "b1 enter z1"}));
}

// The hand has a collider but no Rigidbody and no logger. It makes a pair of its own with the
// zone, and its entry adds no second "body enter zone": reports go to the object of the collider
// that met the zone, not to the body above it.
TEST_F(Triggers, EachColliderOfABodyCountsOnItsOwn) {
    Zone("zone", {0, 0, 0});
    GameObject& body = Body("body", {0, 0, 0});
    GameObject& hand = world.CreateObject("hand", &body.transform());
    hand.transform().SetLocalPosition({0.5f, 1.0f, 0});
    auto& handCollider = hand.AddComponent<SphereCollider>(SphereColliderDesc{.radius = 0.2f});
    Steps(1);
    EXPECT_EQ(calls, (Calls{"zone enter body", "body enter zone", "zone enter hand"}));
    EXPECT_EQ(handCollider.attachedRigidbody(), body.GetComponent<Rigidbody>());
    calls.clear();
    hand.transform().SetLocalPosition({5, 1, 0});  // a child moving against its body counts too
    Steps(1);
    EXPECT_EQ(calls, (Calls{"zone exit hand"}));
}

// A body's trigger (a fist on an arm that turns within the body) is heard and found alike on a
// kinematic and a dynamic body, and while the body changes from one kind to the other.
TEST_F(Triggers, ABodysTriggerWorksOnEveryKindOfBody) {
    const Quaternion ahead = kIdentityRotation;
    // Turning by -90 degrees about +y carries +z to -x. The fist's offset (0, 1, 1.5) becomes
    // (-1.5, 1, 0), which from the arm at x = 2 puts it at (0.5, 1, 0), the point that the overlap
    // query below looks at.
    const Quaternion left = glm::angleAxis(glm::radians(-90.0f), Vector3(0, 1, 0));  // toward -x
    for (const bool kinematicFirst : {true, false}) {
        SCOPED_TRACE(kinematicFirst ? "kinematic first" : "dynamic first");
        GameObject& target = Body("target", {0, 0, 0});
        GameObject& body = Body("body", {2, 0, 0}, {.isKinematic = kinematicFirst});
        GameObject& arm = world.CreateObject("arm", &body.transform());
        GameObject& fist = world.CreateObject("fist", &arm.transform());
        fist.transform().SetLocalPosition({0, 1, 1.5f});
        fist.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vector3(0.4f), .isTrigger = true});
        fist.AddComponent<TriggerLog>(calls);
        // Asks the spatial query for the same fist, so the test notices if queries and trigger
        // reports disagree about where the collider is.
        auto found = [&] {
            const auto hits = physics().OverlapBox({0.5f, 1, 0}, Vector3(0.05f));
            return std::find(hits.begin(), hits.end(), fist.GetComponent<BoxCollider>()) != hits.end();
        };
        Steps(1);
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(found());
        arm.transform().SetLocalRotation(left);
        Steps(1);
        EXPECT_EQ(calls, (Calls{"target enter fist", "fist enter target"}));
        EXPECT_TRUE(found());
        calls.clear();
        // The kind changes while the fist is inside the target. However the body is carried over
        // to its new kind, the pair must survive: an exit followed by a fresh entry would show up
        // in the log.
        body.GetComponent<Rigidbody>()->isKinematic = !kinematicFirst;
        Steps(2);
        EXPECT_TRUE(calls.empty());  // still inside
        EXPECT_TRUE(found());
        arm.transform().SetLocalRotation(ahead);
        Steps(1);
        EXPECT_EQ(calls, (Calls{"target exit fist", "fist exit target"}));
        EXPECT_FALSE(found());
        world.DestroyImmediate(body);
        world.DestroyImmediate(target);
        calls.clear();
    }
}

// Pairs of colliders that stand still are kept from step to step: a change on either side alone,
// with the body not moving, must still be heard.
TEST_F(Triggers, AStillBodyHearsWhatChangesAroundIt) {
    struct Case {
        const char* change;
        void (*in)(GameObject& zone, GameObject& holder);
        void (*out)(GameObject& zone, GameObject& holder);
    };
    // Each row's first function makes the zone cover the body at the origin and its second ends
    // that, starting from a zone at x = 5. Growing it to 12 makes it span x from -1 to 11, while
    // at size 2 it covers 4 to 6. Lifting it to y = 6 parts the two by height alone.
    const Case cases[] = {
        {"the zone moved by code", [](GameObject& z, GameObject&) { z.transform().SetPosition({0, 0, 0}); },
         [](GameObject& z, GameObject&) { z.transform().SetPosition({5, 0, 0}); }},
        {"the zone's parent moved",
         [](GameObject&, GameObject& h) { h.transform().SetPosition({-5, 0, 0}); },
         [](GameObject&, GameObject& h) { h.transform().SetPosition({0, 0, 0}); }},
        {"the zone grown", [](GameObject& z, GameObject&) { z.GetComponent<BoxCollider>()->SetSize({12, 2, 2}); },
         [](GameObject& z, GameObject&) { z.GetComponent<BoxCollider>()->SetSize(Vector3(2.0f)); }},
        {"the zone lifted",
         [](GameObject& z, GameObject&) { z.transform().SetPosition({0, 0, 0}); },
         [](GameObject& z, GameObject&) { z.transform().SetPosition({0, 6, 0}); }},
        {"the zone's layer",
         [](GameObject& z, GameObject&) { z.transform().SetPosition({0, 0, 0}); },
         [](GameObject& z, GameObject&) { z.SetLayer(9); }},
        {"the zone's collider switched",
         [](GameObject& z, GameObject&) { z.transform().SetPosition({0, 0, 0}); },
         [](GameObject& z, GameObject&) { z.GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"the zone made solid",
         [](GameObject& z, GameObject&) { z.transform().SetPosition({0, 0, 0}); },
         [](GameObject& z, GameObject&) { z.GetComponent<BoxCollider>()->SetTrigger(false); }},
        // A query brings the physics up to date between steps; the step after it still compares.
        {"the zone moved before a query",
         [](GameObject& z, GameObject&) {
             z.transform().SetPosition({0, 0, 0});
             z.world().Local<PhysicsWorld>().SyncTransforms();
         },
         [](GameObject& z, GameObject&) {
             z.transform().SetPosition({5, 0, 0});
             z.world().Local<PhysicsWorld>().SyncTransforms();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Calls log;
        World w;
        // Needed for the layer row: the body stays on layer 0, so moving the zone to layer 9 ends
        // the pair without any movement.
        w.Local<PhysicsWorld>().IgnoreLayerCollision(0, 9);
        GameObject& holder = w.CreateObject("holder");
        GameObject& zone = w.CreateObject("zone", &holder.transform());
        zone.transform().SetPosition({5, 0, 0});
        zone.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vector3(2.0f), .isTrigger = true});
        zone.AddComponent<TriggerLog>(log);
        GameObject& body = w.CreateObject("body");
        body.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
        // The body gets no logger, so a change shows up as a single line, the zone's.
        body.AddComponent<SphereCollider>();
        body.transform().SetPosition({0, 0, 0});
        // Two quiet steps let the pair be seen as standing still before anything changes, which is
        // the state the rows have to break.
        w.Step(kDt);
        w.Step(kDt);
        ASSERT_TRUE(log.empty());
        c.in(zone, holder);
        w.Step(kDt);
        // The second step would expose an entry reported twice.
        w.Step(kDt);
        EXPECT_EQ(log, (Calls{"zone enter body"}));
        c.out(zone, holder);
        w.Step(kDt);
        w.Step(kDt);
        // The log was not cleared, so this also shows that the entry was not repeated on the way
        // out.
        EXPECT_EQ(log, (Calls{"zone enter body", "zone exit body"}));
    }
}

// Disabling the listening component does not silence it, unlike disabling the collider, which ends
// the pair.
TEST_F(Triggers, SwitchedOffComponentsStillHear) {
    GameObject& zone = Zone("zone", {0, 0, 0});
    zone.GetComponent<TriggerLog>()->SetEnabled(false);
    Body("body", {0, 0, 0});
    Steps(1);
    EXPECT_EQ(calls, (Calls{"zone enter body", "body enter zone"}));
}

// The two zones and the wall lie over one another, but none has a Rigidbody, so no pair of them
// may report.
TEST_F(Triggers, NeedARigidbodyOnOneSide) {
    Zone("zone", {0, 0, 0});
    Wall("wall", {0, 0, 0}, Vector3(1.0f));
    Zone("zone2", {0.5f, 0, 0});
    Steps(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Triggers, SolidPairsAreNoTriggers) {
    // The wall gets a logger so that the silence comes from the pair being solid and not from a
    // missing listener.
    Wall("wall", {0, 0, 0}, Vector3(1.0f)).AddComponent<TriggerLog>(calls);
    Body("body", {0.2f, 0, 0});
    Steps(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Triggers, LayersThatDoNotMeetHearNothing) {
    physics().SetLayerName(8, "Player");
    physics().SetLayerName(9, "Zone");
    Zone("zone", {0, 0, 0}).SetLayer(9);
    GameObject& body = Body("body", {5, 0, 0});
    body.SetLayer(8);
    // The names resolve to layers 8 and 9, the same pair that is switched back on by number below.
    physics().IgnoreLayerCollision(physics().LayerFromName("Player"), physics().LayerFromName("Zone"));
    body.transform().SetPosition({0, 0, 0});
    Steps(2);
    EXPECT_TRUE(calls.empty());
    // Passing false allows the pair again. Neither object moves, so the entry must follow from the
    // changed layer rule alone.
    physics().IgnoreLayerCollision(8, 9, false);
    Steps(1);
    EXPECT_EQ(calls, (Calls{"zone enter body", "body enter zone"}));
    calls.clear();
    // Layers 8 and 9 may still meet, so the exit comes from the body's new layer 0 together with
    // the rule that now parts 0 and 9, although the body is still inside.
    body.SetLayer(0);
    physics().IgnoreLayerCollision(0, 9);
    Steps(1);
    EXPECT_EQ(calls, (Calls{"zone exit body", "body exit zone"}));
}

TEST_F(Triggers, HeightsMustOverlap) {
    Zone("low", {0, 0, 0}, {2, 1, 2});           // heights -0.5 .. 0.5
    GameObject& body = Body("body", {0, 3, 0});  // capsule 3 .. 5
    Steps(1);
    EXPECT_TRUE(calls.empty());
    // The capsule's lowest point is now at 0.5, exactly the zone's top. Touching counts as
    // overlapping, so this must report.
    body.transform().SetPosition({0, 0.5f, 0});  // feet touch the top
    Steps(1);
    EXPECT_EQ(calls, (Calls{"low enter body", "body enter low"}));
}

// The added sphere surrounds the body's own solid collider, yet both belong to one Rigidbody, and
// such a pair is left out.
TEST_F(Triggers, TriggersOnTheSameBodyDoNotMeet) {
    GameObject& body = Body("body", {0, 0, 0});
    body.AddComponent<SphereCollider>(SphereColliderDesc{.radius = 2.0f, .isTrigger = true});
    Steps(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Triggers, DynamicBodyWalkingInReports) {
    Zone("zone", {3, 0, 0});
    GameObject& body = Body("body", {0, 0, 0}, {.constraints = RigidbodyConstraints::FreezeRotation});
    auto* rb = body.GetComponent<Rigidbody>();
    // The limit of 60 steps ends the loop even if no report ever comes; the check after it then
    // fails instead of the test hanging.
    for (int i = 0; i < 60 && calls.empty(); ++i) {
        // Set again before each step, so whatever speed was lost or gained in the last one,
        // including any fall, does not add up.
        rb->SetVelocity({3, 0, 0});
        Steps(1);
    }
    EXPECT_EQ(calls, (Calls{"zone enter body", "body enter zone"}));
    // Guards against a report that comes too early: the body must really have walked most of the
    // way from 0 towards the zone at 3.
    EXPECT_GT(body.transform().position().x, 1.5f);
}

// Destroys a named object the moment its own collider touches anything.
class DestroysOnEnter : public Component {
public:
    using Component::Component;
    void OnTriggerEnter(Collider& other) override {
        // Runs in the middle of the reports for a step, before b1 itself has been told of the
        // entry. The name check spares b2, whose pair is still waiting.
        if (other.gameObject().name() == "b1") world().DestroyImmediate(other.gameObject());
    }
};

TEST_F(Triggers, CallbacksMayDestroyWhatIsStillToBeReported) {
    GameObject& zone = Zone("zone", {0, 0, 0});
    // The zone's logger is already attached and hears the entry first, which is why "zone enter
    // b1" comes before the exit that this component causes. "b1 enter zone" never appears, because
    // b1 is gone by then.
    zone.AddComponent<DestroysOnEnter>();
    Body("b1", {0, 0, 0});
    Body("b2", {0, 0, 0});
    Steps(1);
    // b1 entered and was destroyed at once: it leaves at once and b2 still comes in.
    EXPECT_EQ(calls, (Calls{"zone enter b1", "zone exit b1", "zone enter b2", "b2 enter zone"}));
    calls.clear();
    // The exit of b1 was already sent from inside the callback, so the next step must not send it
    // again.
    Steps(1);
    EXPECT_TRUE(calls.empty());
}

class Throws : public Component {
public:
    using Component::Component;
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(Triggers, ACallbackThatThrowsIsLoggedAndTheOthersStillHear) {
    TestSupport::LogCapture log(world.log());
    // Put together by hand so that Throws comes before the logger on the same object; the
    // exception has to be contained for the logger to hear anything.
    GameObject& zone = world.CreateObject("zone");
    zone.AddComponent<BoxCollider>(BoxColliderDesc{.isTrigger = true});
    zone.AddComponent<Throws>();
    zone.AddComponent<TriggerLog>(calls);
    Body("body", {0, 0, 0});
    Steps(1);
    EXPECT_EQ(calls, (Calls{"zone enter body", "body enter zone"}));
    // ASSERT, because the next line reads the first entry and there must be one.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("OnTriggerEnter threw: boom"), std::string::npos);
}

TEST_F(Triggers, SceneChangeEndsThePairsOfThePersistentBody) {
    world.RegisterScene("Empty", [](World&) {});
    Zone("zone", {0, 0, 0});
    GameObject& body = Body("body", {0, 0, 0});
    world.DontDestroyOnLoad(body);
    Steps(1);
    calls.clear();
    // The zone goes with its scene while the body is kept, so the body hears the exit during the
    // load, before any step. The step after it must add nothing.
    world.LoadScene("Empty");
    EXPECT_EQ(calls, (Calls{"body exit zone"}));
    Steps(1);
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace Engine::Testing
