/*
 * Checks the order in which components get their lifecycle calls and what changes that order:
 * inactive objects, disabled components, additions during a frame, templates, exceptions and
 * pausing. Most tests attach a Recorder, step the world by hand and compare the whole call list,
 * so a missing, extra or misplaced call fails alike. Awake and OnEnable come as soon as a
 * component is added to an active object, while Start and the updates need a Step.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Recorder.h"

namespace Engine::Testing {
namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(Lifecycle, CallsArriveInFrameOrder) {
    Calls calls;  // outlives the world, whose teardown still records
    World world;
    GameObject& go = world.CreateObject("a");
    go.AddComponent<Recorder>(calls);
    world.Step(kDt);
    world.Step(kDt);
    world.DestroyImmediate(go);
    // Start comes once, in the first frame, just before the first Update. The second frame adds
    // only Update and LateUpdate.
    EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate", "r.Update",
                            "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
    Calls calls;  // outlives the world, whose teardown still records
    World world;
    GameObject& go = world.CreateObject("a");
    go.SetActive(false);
    go.AddComponent<Recorder>(calls);
    world.Step(kDt);
    // Neither adding the component nor a whole frame wakes it while its object is inactive.
    EXPECT_TRUE(calls.empty());
    go.SetActive(true);
    go.SetActive(false);
    go.SetActive(true);
    // Awake comes only on the first activation. OnEnable and OnDisable follow each later switch.
    EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
}

// Classes with only some of the frame calls: the world learns what each class lacks from its first
// components and stops listing the others, yet those on objects switched on later still get theirs.
class StartOnly : public Component {
public:
    StartOnly(GameObject& owner, Calls& calls) : Component(owner), calls_(&calls) {}
    void Start() override { calls_->push_back(gameObject().name() + ".Start"); }
    Calls* calls_;
};
class LateOnly : public Component {
public:
    LateOnly(GameObject& owner, Calls& calls) : Component(owner), calls_(&calls) {}
    void LateUpdate() override { calls_->push_back(gameObject().name() + ".LateUpdate"); }
    Calls* calls_;
};
class Nothing : public Component {
public:
    using Component::Component;
};

TEST(Lifecycle, ClassesWithoutSomeFrameCallsStillGetTheOthersWhenSwitchedOnLater) {
    Calls calls;
    World world;
    GameObject& early = world.CreateObject("early");
    early.AddComponent<StartOnly>(calls);
    early.AddComponent<LateOnly>(calls);
    early.AddComponent<Nothing>();
    GameObject& late = world.CreateObject("late");
    late.SetActive(false);
    late.AddComponent<StartOnly>(calls);
    late.AddComponent<LateOnly>(calls);
    late.AddComponent<Nothing>();
    world.Step(kDt);
    world.Step(kDt);
    // Two frames give one Start but two LateUpdates from "early". "late" is inactive and stays
    // silent, though its components were already there when the classes were learned.
    EXPECT_EQ(calls, (Calls{"early.Start", "early.LateUpdate", "early.LateUpdate"}));
    calls.clear();
    GameObject& later = world.CreateObject("later");  // made once the classes are known
    later.AddComponent<StartOnly>(calls);
    later.AddComponent<LateOnly>(calls);
    late.SetActive(true);
    world.Step(kDt);
    // Calls are grouped by phase and not by object: both Starts come before any LateUpdate, and
    // within a phase the objects follow their order of creation, "early", "late", "later".
    EXPECT_EQ(calls, (Calls{"late.Start", "later.Start", "early.LateUpdate", "late.LateUpdate",
                            "later.LateUpdate"}));
}

TEST(Lifecycle, DeactivatingAParentDisablesItsChildren) {
    Calls calls;  // outlives the world, whose teardown still records
    World world;
    GameObject& parent = world.CreateObject("p");
    GameObject& child = world.CreateObject("c", &parent.transform());
    child.AddComponent<Recorder>(calls);
    parent.SetActive(false);
    // The child was never switched off itself. It is inactive only through its parent.
    EXPECT_FALSE(child.activeInHierarchy());
    world.Step(kDt);
    parent.SetActive(true);
    // No Start or Update appears for the frame stepped while the parent was inactive, and
    // switching the parent back on enables the child without a second Awake.
    EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
}

TEST(Lifecycle, DisabledComponentIsNotUpdated) {
    Calls calls;  // outlives the world, whose teardown still records
    World world;
    auto& r = world.CreateObject("a").AddComponent<Recorder>(calls);
    // The component was already awake and enabled from being added, so disabling it gives
    // OnDisable at once, and the following frame adds neither Start nor Update.
    r.SetEnabled(false);
    world.Step(kDt);
    EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable", "r.OnDisable"}));
}

// Creates one object with a Recorder from inside Update. The flag limits it to the first frame, so
// the next one shows only what the new component gets.
class Spawner : public Component {
public:
    Spawner(GameObject& o, Calls& calls) : Component(o), calls_(&calls) {}
    void Update() override {
        if (!spawned_) world().CreateObject("late").AddComponent<Recorder>(*calls_, "late");
        spawned_ = true;
    }
    Calls* calls_;
    bool spawned_ = false;
};

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    Calls calls;  // outlives the world, whose teardown still records
    World world;
    world.CreateObject("s").AddComponent<Spawner>(calls);
    world.Step(kDt);
    // The new component wakes within the frame that made it but gets no Start, Update or
    // LateUpdate there, although LateUpdate had not yet run. Its first full set comes in the next
    // frame.
    EXPECT_EQ(calls, (Calls{"late.Awake", "late.OnEnable"}));
    world.Step(kDt);
    EXPECT_EQ(calls, (Calls{"late.Awake", "late.OnEnable", "late.Start", "late.Update", "late.LateUpdate"}));
}

class SeesSibling : public Component {
public:
    using Component::Component;
    // Looks for a sibling that the template adds only after this component, so it is found only if
    // Awake waits until the template has finished building.
    void Awake() override { sawSibling = GetComponent<Recorder>() != nullptr; }
    bool sawSibling = false;
};

TEST(Lifecycle, TemplateComponentsSeeEachOtherInAwake) {
    Calls calls;  // outlives the world, whose teardown still records
    World world;
    // The order of the two adds matters: with the Recorder first, the test would pass even if each
    // component woke as it was added.
    world.resources().Add("Prefabs/Pair", std::make_shared<Template>([&calls](World& w) -> GameObject& {
                              GameObject& go = w.CreateObject("pair");
                              go.AddComponent<SeesSibling>();
                              go.AddComponent<Recorder>(calls);
                              return go;
                          }));
    GameObject* go = world.Instantiate("Prefabs/Pair", {1, 2, 3});
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->GetComponent<SeesSibling>()->sawSibling);
    // The position passed to Instantiate ends up on the object that the template's builder
    // returned.
    EXPECT_EQ(go->transform().position(), Vector3(1, 2, 3));
}

class Thrower : public Component {
public:
    using Component::Component;
    void Update() override { throw std::runtime_error("boom"); }
};

TEST(Lifecycle, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
    Calls calls;
    World world;
    TestSupport::LogCapture log(world.log());
    // The throwing object is created first, so the Recorder on "good" gets its calls only if the
    // frame goes on past the exception.
    world.CreateObject("bad").AddComponent<Thrower>();
    world.CreateObject("good").AddComponent<Recorder>(calls);
    world.Step(kDt);
    EXPECT_TRUE(log.Contains("boom", LogLevel::Info));
    EXPECT_EQ(calls.back(), "r.LateUpdate");
}

TEST(Lifecycle, PauseAndResumeReachEveryComponent) {
    Calls calls;  // outlives the world, whose teardown still records
    World world;
    world.CreateObject("a").AddComponent<Recorder>(calls, "a");
    world.CreateObject("b").AddComponent<Recorder>(calls, "b");
    // Drops the Awake and OnEnable calls from the two adds, leaving only those caused by pausing.
    calls.clear();
    world.SetPaused(true);
    // Pausing a world that is already paused sends nothing: the expected list has one Pause for
    // each component.
    world.SetPaused(true);
    world.SetPaused(false);
    EXPECT_EQ(calls, (Calls{"a.Pause", "b.Pause", "a.Resume", "b.Resume"}));
}

}  // namespace
}  // namespace Engine::Testing

namespace Engine::Testing {
namespace {

TEST(Lifecycle, TemplateThatThrowsLeavesLaterComponentsWaking) {
    Calls calls;
    World world;
    Template broken([](World& w) -> GameObject& {
        w.CreateObject("half");
        throw std::runtime_error("bad template");
    });
    // Components hold back their Awake while a template is being built. That must end when the
    // builder throws too, or the Recorder added next would never wake.
    EXPECT_THROW(world.Instantiate(broken), std::runtime_error);
    world.CreateObject("later").AddComponent<Recorder>(calls);
    EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable"}));
}

}  // namespace
}  // namespace Engine::Testing
