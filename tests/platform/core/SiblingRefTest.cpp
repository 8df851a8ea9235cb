#include <gtest/gtest.h>

#include "platform/core/SiblingRef.h"
#include "platform/core/World.h"

namespace Engine {
namespace {

class Part : public Component {
public:
    using Component::Component;
};

// A remembered neighbour must always be the one GetComponent would give.
TEST(SiblingRefTest, FindsWhatGetComponentFinds) {
    World world;
    GameObject& object = world.CreateObject("object");
    SiblingRef<Part> part;
    EXPECT_EQ(part.Get(object), nullptr);
    Part& first = object.AddComponent<Part>();  // one that comes after a miss is found
    EXPECT_EQ(part.Get(object), &first);
    Part& second = object.AddComponent<Part>();
    EXPECT_EQ(part.Get(object), &first);
    world.DestroyImmediate(first);
    EXPECT_EQ(part.Get(object), &second);
    Part& third = object.AddComponent<Part>();
    EXPECT_EQ(part.Get(object), &second);
    world.DestroyImmediate(second);
    EXPECT_EQ(part.Get(object), &third);
}

// Destroy inside a frame takes effect at its end; the neighbour counts as gone at once, as for
// GetComponent.
class DestroysPartInUpdate : public Component {
public:
    DestroysPartInUpdate(GameObject& owner, SiblingRef<Part>& part) : Component(owner), part_(&part) {}
    void Update() override {
        if (Part* p = part_->Get(gameObject())) world().Destroy(*p);
        seen = part_->Get(gameObject());
        expected = GetComponent<Part>();
    }
    Part* seen = nullptr;
    Part* expected = nullptr;

private:
    SiblingRef<Part>* part_;
};

TEST(SiblingRefTest, ADestroyRequestedNeighbourIsGone) {
    World world;
    GameObject& object = world.CreateObject("object");
    object.AddComponent<Part>();
    Part& later = object.AddComponent<Part>();
    SiblingRef<Part> part;
    auto& destroyer = object.AddComponent<DestroysPartInUpdate>(part);
    world.Step(0.01f);
    EXPECT_EQ(destroyer.seen, &later);
    EXPECT_EQ(destroyer.seen, destroyer.expected);
}

}  // namespace
}  // namespace Engine
