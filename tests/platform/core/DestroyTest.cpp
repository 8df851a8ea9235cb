/*
 * Checks when objects, components and scenes go away and what handles to them give afterwards. A
 * destroy or scene change asked for during a frame is carried out at its end, while
 * DestroyImmediate acts at once. The tests hold Ref handles across those moments and read a
 * Recorder's call list to see that OnDestroy came. Lookups by name, tag and type, and a teardown
 * during which new objects appear, are covered too.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

namespace Engine::Testing {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Asks for the destruction of another object from inside Update and notes whether the handle still
// holds straight afterwards, which can only be seen from within the frame.
class DestroysTarget : public Component {
public:
    DestroysTarget(GameObject& o, Ref<GameObject> target) : Component(o), target(target) {}
    void Update() override {
        // The target is null from the next frame on, and dereferencing it below would then fail.
        if (!target) return;
        world().Destroy(*target);
        stillThereAfterDestroy = target.IsValid();
    }
    Ref<GameObject> target;
    bool stillThereAfterDestroy = false;
};

TEST(Destroy, TakesEffectAtTheEndOfTheFrame) {
    Calls calls;  // outlives the world, whose teardown still records
    World world;
    GameObject& victim = world.CreateObject("victim");
    victim.AddComponent<Recorder>(calls);
    Ref<GameObject> ref(victim);
    auto& killer = world.CreateObject("killer").AddComponent<DestroysTarget>(ref);
    world.Step(kDt);
    // The request was made during Update, so the handle was still valid then. It is null once Step
    // returns.
    EXPECT_TRUE(killer.stillThereAfterDestroy);
    EXPECT_FALSE(ref.IsValid());
    EXPECT_EQ(calls.back(), "r.OnDestroy");
}

TEST(Destroy, ImmediateNullsHandlesAndTakesChildren) {
    World world;
    GameObject& parent = world.CreateObject("p");
    GameObject& child = world.CreateObject("c", &parent.transform());
    // This list may die before the world: its only Recorder is destroyed within the test, so
    // nothing records during teardown.
    Calls calls;
    Ref<Recorder> comp(child.AddComponent<Recorder>(calls));
    Ref<GameObject> childRef(child);
    // Destroying the parent takes the child with it, and the child's component too, so both
    // handles go null and no object is left.
    world.DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(comp);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Destroy, RecycledSlotDoesNotRevive) {
    World world;
    Ref<GameObject> old(world.CreateObject("old"));
    world.DestroyImmediate(*old);
    // Even if the new object takes the place of the old one, the old handle must stay null and not
    // find "fresh".
    GameObject& fresh = world.CreateObject("fresh");
    EXPECT_FALSE(old);
    EXPECT_EQ(Ref<GameObject>(fresh)->name(), "fresh");
}

// The handle table grows in blocks: handles on both sides of a block's edge, and in a block added
// after they were taken, find their objects; destroyed ones, recycled or not, stay null.
TEST(Destroy, HandlesHoldAcrossTheTablesBlocks) {
    World world;
    std::vector<Ref<GameObject>> refs;
    for (int i = 0; i < 1500; ++i) refs.emplace_back(world.CreateObject(std::to_string(i)));
    // Every third object goes, 500 in all, which leaves gaps spread over the whole table.
    for (int i = 0; i < 1500; i += 3) world.DestroyImmediate(*refs[static_cast<std::size_t>(i)]);
    // 1200 new objects against 500 freed places: even if all of those are reused, 700 more are
    // needed, so the table is both recycled and grown while the old handles are held.
    for (int i = 0; i < 1200; ++i) world.CreateObject("more");
    for (int i = 0; i < 1500; ++i) {
        const Ref<GameObject>& ref = refs[static_cast<std::size_t>(i)];
        if (i % 3 == 0) {
            EXPECT_FALSE(ref) << i;
        } else {
            // A fatal check, because the next line dereferences the handle.
            ASSERT_TRUE(ref) << i;
            EXPECT_EQ(ref->name(), std::to_string(i));
        }
    }
}

TEST(Destroy, ComponentAloneLeavesItsObject) {
    Calls calls;  // outlives the world, whose teardown still records
    World world;
    GameObject& go = world.CreateObject("a");
    Ref<Recorder> r(go.AddComponent<Recorder>(calls));
    world.DestroyImmediate(*r);
    EXPECT_FALSE(r);
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
    // The object must still survive a frame after losing its component, and that component must
    // get no further calls: OnDestroy stays the last one.
    world.Step(kDt);
    EXPECT_EQ(calls.back(), "r.OnDestroy");
}

TEST(Destroy, DelayedDestroyWaitsForGameTime) {
    World world;
    Ref<GameObject> ref(world.CreateObject("a"));
    world.Destroy(*ref, 0.5f);
    // 20 steps of 1/60 s make about 0.33 s, short of the 0.5 s delay. The next 20 bring it to
    // about 0.67 s, past it.
    for (int i = 0; i < 20; ++i) world.Step(kDt);
    EXPECT_TRUE(ref);
    for (int i = 0; i < 20; ++i) world.Step(kDt);
    EXPECT_FALSE(ref);
}

TEST(Scene, ChangeRequestedInAFrameHappensAtItsEnd) {
    World world;
    int builds = 0;
    world.RegisterScene("Main", [&](World& w) {
        ++builds;
        w.CreateObject("menu");
    });
    world.RegisterScene("Room", [](World& w) { w.CreateObject("room"); });
    ASSERT_TRUE(world.LoadScene("Main"));
    GameObject& keeper = world.CreateObject("keeper");
    // Keeps this object through the scene change below. The "menu" and "loader" objects have no
    // such mark and go with the old scene.
    world.DontDestroyOnLoad(keeper);
    Ref<GameObject> menu(world.Find("menu"));

    class Loader : public Component {
    public:
        using Component::Component;
        void Update() override {
            // The loader is itself destroyed by the change it asks for, so the rest of this Update
            // relies on the change waiting for the end of the frame.
            if (!done) world().LoadScene("Room");
            sceneDuringFrame = world().activeScene();
            done = true;
        }
        bool done = false;
        std::string sceneDuringFrame;
    };
    Ref<Loader> loader(world.CreateObject("loader").AddComponent<Loader>());
    world.Step(kDt);
    EXPECT_EQ(world.activeScene(), "Room");
    EXPECT_FALSE(menu);
    EXPECT_FALSE(loader);
    EXPECT_NE(world.Find("keeper"), nullptr);
    EXPECT_NE(world.Find("room"), nullptr);
    // The builder of "Main" ran for the first load only. Loading "Room" must not run it again.
    EXPECT_EQ(builds, 1);
}

TEST(Scene, UnknownNameIsRefusedWithALogLine) {
    World world;
    TestSupport::LogCapture log(world.log());
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains("Nowhere", LogLevel::Info));
}

TEST(Find, ByNameTagAndType) {
    Calls calls;  // outlives the world, whose teardown still records
    World world;
    GameObject& a = world.CreateObject("a");
    a.SetTag("Player");
    a.AddComponent<Recorder>(calls);
    GameObject& b = world.CreateObject("b");
    b.SetTag("Player");
    // An inactive object is skipped by name, by tag and by type, so the counts below are 1.
    // Passing true to the type search brings it back and gives 2.
    b.SetActive(false);
    b.AddComponent<Recorder>(calls);
    EXPECT_EQ(world.Find("a"), &a);
    EXPECT_EQ(world.Find("b"), nullptr);
    EXPECT_EQ(world.FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
}

}  // namespace
}  // namespace Engine::Testing

namespace Engine::Testing {
namespace {

// Adds 64 objects from OnDestroy, so the world's list of objects grows while the world is being
// taken down.
class SpawnsOnDestroy : public Component {
public:
    using Component::Component;
    void OnDestroy() override {
        for (int i = 0; i < 64; ++i) world().CreateObject("late");
    }
};

TEST(Destroy, WorldTeardownCopesWithObjectsCreatedWhileItRuns) {
    auto world = std::make_unique<World>();
    // Four spawners make up to 4 * 64 = 256 objects during teardown, enough to force the storage
    // of a growing vector to move.
    for (int i = 0; i < 4; ++i) world->CreateObject("spawner").AddComponent<SpawnsOnDestroy>();
    world.reset();  // ASan would report the old loop's use of a grown vector
}

}  // namespace
}  // namespace Engine::Testing
