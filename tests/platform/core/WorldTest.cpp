/*
 * Checks that state belongs to one world and that lookups follow its objects, then covers
 * resources and transforms. Locals and slots are kept per world and reached through whichever
 * world is current, so two worlds can run side by side. The frame test hangs a hook and a
 * component on one shared list to see the order of phases. The lookup tests add, switch and
 * destroy components between searches, because a kept result must never outlast what it points to.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/InstanceSlot.h"

namespace Engine::Testing {
namespace {

struct Counter {
    int value = 0;
};

class Singleton : public Component {
public:
    using Component::Component;
    // The slot is that of the current world, so a component waking in one world leaves the slot of
    // another alone.
    void Awake() override { Slot<Singleton>() = this; }
    void OnDestroy() override { Slot<Singleton>().Reset(); }
    // Reaches the world through Current and not through the component, so it counts correctly only
    // if Step makes its own world current.
    void Update() override { ++World::Current().Local<Counter>().value; }
};

TEST(World, LocalsAndSlotsBelongToOneWorld) {
    World a({.name = "a"}), b({.name = "b"});
    Singleton& sa = a.CreateObject("s").AddComponent<Singleton>();
    b.CreateObject("s").AddComponent<Singleton>();
    for (int i = 0; i < 3; ++i) a.Step(0.1f);
    b.Step(0.1f);
    // Three steps of a and one of b. A counter shared between the worlds would read 4 in both.
    EXPECT_EQ(a.Local<Counter>().value, 3);
    EXPECT_EQ(b.Local<Counter>().value, 1);
    {
        World::Scope scope(a);
        EXPECT_EQ(Slot<Singleton>().Get(), &sa);
    }
    // No scope is open here, yet OnDestroy has to reset the slot of this world, so the destroy
    // must make its own world current while it runs.
    a.DestroyImmediate(sa.gameObject());
    World::Scope scope(a);
    EXPECT_FALSE(Slot<Singleton>());
    EXPECT_EQ(World::TryCurrent(), &a);
}

// Writes down the frame phases as they reach it. Nothing registers it by hand: being created
// through Local is enough for the world to call it.
struct Hooked : FrameHook {
    explicit Hooked(World& w) : world(&w) {}
    void OnNetworkReceive() override { order.push_back("receive"); }
    void OnPhysicsStep(float) override { order.push_back("physics"); }
    void OnTweenStep(float) override { order.push_back("tween"); }
    void OnNetworkSend() override { order.push_back("send"); }
    void OnVisibilityPass() override { order.push_back("visibility"); }
    World* world;
    std::vector<std::string> order;
};

class Marks : public Component {
public:
    Marks(GameObject& o, std::vector<std::string>& order) : Component(o), order_(&order) {}
    void Update() override { order_->push_back("update"); }
    void LateUpdate() override { order_->push_back("late"); }
    std::vector<std::string>* order_;
};

TEST(World, FrameRunsItsPhasesInOrder) {
    World world;
    Hooked& hooks = world.Local<Hooked>();
    // The component writes into the hook's own list, so hook phases and component calls end up in
    // one order.
    world.CreateObject("m").AddComponent<Marks>(hooks.order);
    world.Step(0.1f);
    // Receiving comes before the updates and sending after LateUpdate, so what goes out reflects
    // the whole frame. Tweens run between Update and LateUpdate.
    EXPECT_EQ(hooks.order, (std::vector<std::string>{"receive", "physics", "update", "tween", "late", "send",
                                                     "visibility"}));
}

// Not a Component itself. The virtual destructor makes it polymorphic, which a dynamic cast to it
// from a component needs.
struct Wanted {
    virtual ~Wanted() = default;
};
class Provider : public Component, public Wanted {
public:
    using Component::Component;
};
// Destroys the provider it is given in its Update and looks again in the same frame.
class Remover : public Component {
public:
    Remover(GameObject& o, Provider& target) : Component(o), target_(&target) {}
    void Update() override {
        // The pointer is cleared after the request because the provider is gone when the frame
        // ends, and a later Update must not use it.
        if (!target_) return;
        world().Destroy(*target_);
        target_ = nullptr;
        foundAfter = world().FindObjectOfType<Wanted>();
    }
    Provider* target_;
    Wanted* foundAfter = nullptr;
};

// The find keeps what it found between calls: it must still follow every change of the objects.
TEST(World, FindObjectOfTypeFollowsTheObjects) {
    World world;
    EXPECT_EQ(world.FindObjectOfType<Wanted>(), nullptr);
    GameObject& late = world.CreateObject("late");
    late.SetActive(false);
    Provider& second = late.AddComponent<Provider>();
    // A miss was already looked up above. The provider added since sits on an inactive object, so
    // the plain search must still miss, while the one that includes inactive objects finds it.
    EXPECT_EQ(world.FindObjectOfType<Wanted>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Wanted>(true), &second);
    late.SetActive(true);
    EXPECT_EQ(world.FindObjectOfType<Wanted>(), &second);
    Provider& first = world.CreateObject("first").AddComponent<Provider>();
    // The "late" object was created before "first", so its provider wins although the name
    // suggests otherwise.
    EXPECT_EQ(world.FindObjectOfType<Wanted>(), &second);  // creation order
    late.SetActive(false);
    // Switching an object off must drop a result that was kept while it was active.
    EXPECT_EQ(world.FindObjectOfType<Wanted>(), &first);
    late.SetActive(true);
    Remover& remover = world.CreateObject("remover").AddComponent<Remover>(second);
    world.Step(0.1f);
    EXPECT_EQ(remover.foundAfter, &first);  // a destroy asked for in the frame counts at once
    EXPECT_EQ(world.FindObjectOfType<Wanted>(), &first);
    // Removes the last provider, so the kept pointer must turn into null and not dangle.
    world.DestroyImmediate(first.gameObject());
    EXPECT_EQ(world.FindObjectOfType<Wanted>(), nullptr);
}

// A final class is found by its number, any other class by a cast: both must find exactly the
// components of that class.
class Shape : public Component {
public:
    using Component::Component;
};
class Round final : public Shape {
public:
    using Shape::Shape;
};
class Square final : public Shape {
public:
    using Shape::Shape;
};
class Lone final : public Component {
public:
    using Component::Component;
};
// An interface beside Component: its part sits away from the component's start.
class Listener {
public:
    virtual ~Listener() = default;
    int heard = 0;
};
class Ear : public Component, public Listener {
public:
    using Component::Component;
};

TEST(World, ComponentsAreFoundByTheirClass) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent.transform());
    Square& square = child.AddComponent<Square>();
    Round& round = child.AddComponent<Round>();
    EXPECT_EQ(child.GetComponent<Round>(), &round);
    EXPECT_EQ(child.GetComponent<Square>(), &square);
    // Asking for a const class finds the same component as asking for the plain one.
    EXPECT_EQ(child.GetComponent<const Round>(), &round);
    // Shape is a base class, so both components match, and the one added first is given. The list
    // in the next check keeps the same order.
    EXPECT_EQ(child.GetComponent<Shape>(), &square);
    EXPECT_EQ(child.GetComponents<Shape>(), (std::vector<Shape*>{&square, &round}));
    EXPECT_EQ(child.GetComponent<Lone>(), nullptr);
    // The parent has no Round itself, so this one is found below it. The search towards the parent
    // in the next check begins with the object itself and finds its own Square.
    EXPECT_EQ(parent.GetComponentInChildren<Round>(), &round);
    EXPECT_EQ(child.GetComponentInParent<Square>(), &square);
    EXPECT_EQ(world.FindObjectOfType<Round>(), &round);
    EXPECT_EQ(world.FindObjectsOfType<Square>(), (std::vector<Square*>{&square}));
    // This miss comes before a Lone is added, and the search after the add must not repeat it.
    EXPECT_EQ(world.FindObjectOfType<Lone>(), nullptr);
    Lone& lone = parent.AddComponent<Lone>();
    EXPECT_EQ(world.FindObjectOfType<Lone>(), &lone);
    // Removes only the one component. The object stays, and Shape still finds the Square on it.
    world.DestroyImmediate(round);
    EXPECT_EQ(child.GetComponent<Round>(), nullptr);
    EXPECT_EQ(child.GetComponent<Shape>(), &square);

    // Each component of a class is cast alike, and only those of classes that are one.
    Ear& first = parent.AddComponent<Ear>();
    Ear& second = child.AddComponent<Ear>();
    // The second pass asks the same questions again, so an answer worked out in the first pass and
    // reused must be the same, for the right object.
    for (int pass = 0; pass < 2; ++pass) {
        // The cast moves the pointer to the Listener part of the Ear. Returning the address of the
        // component unchanged would not match.
        EXPECT_EQ(parent.GetComponent<Listener>(), static_cast<Listener*>(&first));
        EXPECT_EQ(child.GetComponent<Listener>(), static_cast<Listener*>(&second));
        EXPECT_EQ(child.GetComponent<const Listener>(), static_cast<const Listener*>(&second));
        EXPECT_EQ(parent.GetComponent<Shape>(), nullptr);
    }
}

TEST(Resources, UnknownPathOrWrongKindGivesNullAndALogLine) {
    World world;
    TestSupport::LogCapture log(world.log());
    world.resources().Add("Language/English", std::make_shared<TextAsset>("{}"));
    EXPECT_EQ(world.resources().Load<TextAsset>("Language/English")->text, "{}");
    EXPECT_EQ(world.resources().Load<TextAsset>("Language/Klingon"), nullptr);
    // The path exists but holds a text, so asking for a template gives null and not a wrongly
    // typed object.
    EXPECT_EQ(world.resources().Load<Template>("Language/English"), nullptr);
    EXPECT_EQ(world.Instantiate("Prefabs/Missing"), nullptr);
    EXPECT_TRUE(log.Contains("Language/Klingon", LogLevel::Info));
    EXPECT_TRUE(log.Contains("Prefabs/Missing", LogLevel::Info));
}

TEST(Transform, HierarchyKeepsWorldPlacement) {
    World world;
    GameObject& parent = world.CreateObject("p");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    GameObject& child = world.CreateObject("c");
    // The child is placed in the world before it gets a parent, so SetParent has to work out a new
    // local placement for it to stay at (10, 0, 5).
    child.transform().SetPosition({10, 0, 5});
    child.transform().SetParent(&parent.transform());
    EXPECT_NEAR(glm::distance(child.transform().position(), Vector3(10, 0, 5)), 0.0f, 1e-5f);
    parent.transform().SetPosition({0, 0, 0});
    // The parent moved by -10 along x without turning, so the child moves by the same amount, from
    // (10, 0, 5) to (0, 0, 5).
    EXPECT_NEAR(glm::distance(child.transform().position(), Vector3(0, 0, 5)), 0.0f, 1e-5f);
    // +z of a parent turned 90 degrees about y points along +x.
    EXPECT_NEAR(glm::distance(parent.transform().forward(), Vector3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(parent.transform().Find("c"), &child.transform());
    GameObject& grandchild = world.CreateObject("g", &child.transform());
    // A path with a slash goes down one level for each name.
    EXPECT_EQ(parent.transform().Find("c/g"), &grandchild.transform());
    parent.transform().SetParent(&grandchild.transform());  // a cycle is refused
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST(Transform, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 45, 5}};
    for (const Vector3& c : cases) {
        const Vector3 back = ToEulerDegrees(EulerDegrees(c));
        // Different angles can describe the same rotation, so the turned forward vectors are
        // compared and not the numbers themselves.
        EXPECT_NEAR(glm::distance(EulerDegrees(back) * Vector3(0, 0, 1), EulerDegrees(c) * Vector3(0, 0, 1)), 0.0f,
                    1e-4f);
    }
}

}  // namespace
}  // namespace Engine::Testing
