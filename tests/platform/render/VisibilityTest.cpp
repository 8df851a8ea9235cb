/*
 * Checks which renderers count as visible and which callbacks their objects hear when that
 * changes. In a step the renderers are compared with the cameras that are on, by view volume and
 * by layer mask, and one camera that sees a renderer is enough. Components that implement
 * VisibilityListener on the renderer's object are then told of a change, not of an unchanged
 * state. Tests usually move something, step, and then read isVisible() or the log. The later tests
 * have listeners destroy objects or components while the callbacks are being sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/VisibilityListener.h"

namespace Engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Writes the visibility callbacks its object receives.
class Watcher : public Component, public VisibilityListener {
public:
    Watcher(GameObject& owner, std::vector<std::string>& calls) : Component(owner), calls_(&calls) {}
    void OnBecameVisible() override { calls_->push_back(name() + ".visible"); }
    void OnBecameInvisible() override { calls_->push_back(name() + ".invisible"); }

private:
    // Not owned; the vector has to outlive the component.
    std::vector<std::string>* calls_;
};

// A camera at the origin looking down +z, and a unit box renderer with a watcher.
struct VisibilityFixture : ::testing::Test {
    std::vector<std::string> calls;  // outlives the world, whose teardown may still call
    World world;
    Camera& camera = world.CreateObject("cam").AddComponent<Camera>();
    GameObject& box = world.CreateObject("box");
    MeshRenderer& renderer = box.AddComponent<MeshRenderer>(Mesh::Box());

    VisibilityFixture() {
        box.AddComponent<Watcher>(calls);
        box.transform().SetPosition({0, 0, 10});
    }
    // The step has to come between the move and the read, since that is when visibility is worked
    // out anew.
    bool SeenAt(const Vector3& position) {
        box.transform().SetPosition(position);
        world.Step(kDt);
        return renderer.isVisible();
    }
};

TEST_F(VisibilityFixture, FrustumDecides) {
    struct Case {
        const char* where;
        Vector3 position;
        bool seen;
    };
    // At depth 10 the view reaches 10.26 to the side. The box centred 0.4 beyond that still has
    // its near side 0.1 inside, so it counts as seen. At z = -0.3 the box covers -0.8 to 0.2: part
    // of it lies ahead of the camera, but not as far as the near plane.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"beyond the far plane", {0, 0, 1001}, false},
        {"closer than the near plane", {0, 0, -0.3f}, false},
        {"far to the side", {40, 0, 10}, false},
        {"overlapping the left edge", {-10 * 1.7778f * 0.57735f - 0.4f, 0, 10}, true},
        {"above the top", {0, 7, 10}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SeenAt(c.position), c.seen) << c.where;
}

TEST_F(VisibilityFixture, CullingMaskSelectsLayers) {
    struct Case {
        int layer;
        std::uint32_t mask;
        bool seen;
    };
    // Bit n of the mask admits layer n: 0x1000 is bit 12 and 0x80000000 is bit 31, the highest. An
    // empty mask sees nothing.
    const Case cases[] = {
        {0, 0xFFFFFFFFu, true}, {12, 0xFFFFFFFFu & ~0x1000u, false},
        {12, 0x1000u, true},    {31, 0x80000000u, true},
        {5, 0u, false},
    };
    for (const Case& c : cases) {
        box.SetLayer(c.layer);
        camera.SetCullingMask(c.mask);
        world.Step(kDt);
        EXPECT_EQ(renderer.isVisible(), c.seen) << "layer " << c.layer << " mask " << c.mask;
    }
}

TEST_F(VisibilityFixture, CallbacksOnlyWhenVisibilityChanges) {
    world.Step(kDt);
    // Each state is held for a second step, except the last, to show that an unchanged result
    // calls nobody. The first sighting counts as a change, because a renderer starts out unseen.
    world.Step(kDt);
    box.transform().SetPosition({0, 0, -10});
    world.Step(kDt);
    world.Step(kDt);
    box.transform().SetPosition({0, 0, 10});
    world.Step(kDt);
    EXPECT_EQ(calls, (std::vector<std::string>{"box.visible", "box.invisible", "box.visible"}));
}

TEST_F(VisibilityFixture, AnyOneCameraIsEnough) {
    // Turns the fixture's camera away, so that any sighting below must come from the second
    // camera, which looks down +z.
    camera.transform().SetEulerAngles({0, 180, 0});
    EXPECT_FALSE(SeenAt({0, 0, 10}));
    GameObject& monitor = world.CreateObject("monitor");
    Camera& second = monitor.AddComponent<Camera>();
    second.SetTargetTexture(std::make_shared<RenderTexture>(128, 128));  // a console's screen counts too
    world.Step(kDt);
    EXPECT_TRUE(renderer.isVisible());
    world.DestroyImmediate(monitor);
    world.Step(kDt);
    EXPECT_FALSE(renderer.isVisible());
}

TEST_F(VisibilityFixture, CameraThatIsOffSeesNothing) {
    EXPECT_TRUE(SeenAt({0, 0, 10}));
    // Covers both ways of being off, the component and its object. The box stays in place
    // throughout, so the camera alone makes the difference.
    camera.SetEnabled(false);
    EXPECT_FALSE(SeenAt({0, 0, 10}));
    camera.SetEnabled(true);
    camera.gameObject().SetActive(false);
    EXPECT_FALSE(SeenAt({0, 0, 10}));
    camera.gameObject().SetActive(true);
    EXPECT_TRUE(SeenAt({0, 0, 10}));
}

TEST_F(VisibilityFixture, HiddenRendererIsNotVisible) {
    EXPECT_TRUE(SeenAt({0, 0, 10}));
    renderer.SetEnabled(false);
    world.Step(kDt);
    EXPECT_FALSE(renderer.isVisible());
    renderer.SetEnabled(true);
    world.Step(kDt);
    box.SetActive(false);  // the watcher still hears that it went out of sight
    world.Step(kDt);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"box.visible", "box.invisible", "box.visible", "box.invisible"}));
}

TEST_F(VisibilityFixture, BoundsFollowTheHierarchy) {
    // A thin slab far to the right of the view, turned and stretched by its parent to reach into it.
    GameObject& parent = world.CreateObject("parent");
    // Passing false keeps the box's local values instead of its place in the world, so the
    // parent's transform applies to it in full.
    box.transform().SetParent(&parent.transform(), false);
    box.transform().SetLocalPosition({0, 0, 0});
    parent.transform().SetPosition({30, 0, 10});
    world.Step(kDt);
    EXPECT_FALSE(renderer.isVisible());
    // The unit box, stretched to 60 around x = 30, now spans x from 0 to 60 and so reaches the
    // middle of the view.
    parent.transform().SetLocalScale({60, 1, 1});
    world.Step(kDt);
    EXPECT_TRUE(renderer.isVisible());
    parent.transform().SetEulerAngles({0, 0, 90});  // the long side now stands upright, out of view
    world.Step(kDt);
    EXPECT_FALSE(renderer.isVisible());
}

TEST_F(VisibilityFixture, BoundsAreTheBoxAroundTheMovedMesh) {
    GameObject& parent = world.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 1, 1});
    box.transform().SetParent(&parent.transform(), false);
    box.transform().SetLocalPosition({1, 0, 0});
    box.transform().SetLocalEulerAngles({0, 90, 0});
    // The quarter turn swaps the extents (1, 0.5, 0.5) to (0.5, 0.5, 1), and the parent's scale
    // then doubles x to give (1, 0.5, 1). The centre lands at 10 + 2 * 1 = 12. Scaling before
    // turning would give a different box.
    renderer.SetMesh(Mesh::Custom("Bench", {{0, 0.5f, 0}, {1, 0.5f, 0.5f}}));
    const Bounds b = renderer.bounds();
    EXPECT_NEAR(glm::distance(b.center, Vector3(12, 0.5f, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(b.extents, Vector3(1, 0.5f, 1)), 0.0f, 1e-5f);
}

TEST_F(VisibilityFixture, ARendererNobodyListensToIsWorkedOutWhenRead) {
    GameObject& plain = world.CreateObject("plain");
    MeshRenderer& unheard = plain.AddComponent<MeshRenderer>(Mesh::Box());
    plain.transform().SetPosition({0, 0, 5});
    world.Step(kDt);
    EXPECT_TRUE(unheard.isVisible());  // the first read works it out
    plain.transform().SetPosition({0, 0, -5});
    world.Step(kDt);
    EXPECT_FALSE(unheard.isVisible());  // and the passes keep it from then on
    plain.AddComponent<Watcher>(calls);  // a listener that comes later hears the next change
    plain.transform().SetPosition({0, 0, 5});
    world.Step(kDt);
    // The watcher was added while the object was out of sight, so its earlier appearance and
    // disappearance are missing from the log.
    EXPECT_EQ(calls, (std::vector<std::string>{"box.visible", "plain.visible"}));
}

// Destroys its own object when it comes into view.
class SelfDestruct : public Component, public VisibilityListener {
public:
    using Component::Component;
    // Destroys the object whose listeners are being called, so the pass must not touch its
    // renderer or its remaining components afterwards.
    void OnBecameVisible() override { world().DestroyImmediate(gameObject()); }
};

TEST_F(VisibilityFixture, DestroyedRenderersLeaveThePass) {
    GameObject& doomed = world.CreateObject("doomed");
    doomed.AddComponent<MeshRenderer>();
    doomed.AddComponent<SelfDestruct>();
    doomed.AddComponent<Watcher>(calls);  // never reached: its object is gone
    doomed.transform().SetPosition({0, 0, 5});
    world.Step(kDt);
    // The second step would stumble over a destroyed renderer still kept in the list.
    world.Step(kDt);
    EXPECT_EQ(world.Local<RenderSystem>().renderers(), (std::vector<Renderer*>{&renderer}));
    EXPECT_EQ(calls, (std::vector<std::string>{"box.visible"}));
}

// Destroys the first watcher of its object when it comes into view.
class WatcherRemover : public Component, public VisibilityListener {
public:
    using Component::Component;
    void OnBecameVisible() override {
        // The lookup may find nothing, in which case there is nothing to destroy.
        if (auto* watcher = GetComponent<Watcher>()) world().DestroyImmediate(*watcher);
    }
};

TEST_F(VisibilityFixture, AComponentDestroyedByAnEarlierCallbackHearsNothing) {
    GameObject& seen = world.CreateObject("seen");
    seen.AddComponent<MeshRenderer>();
    // Added ahead of the watcher, so it is called first and removes a listener that is still
    // waiting its turn. Here the object itself lives on, unlike in the test above.
    seen.AddComponent<WatcherRemover>();
    seen.AddComponent<Watcher>(calls);
    seen.transform().SetPosition({0, 0, 5});
    world.Step(kDt);
    // Proves that the remover really ran; otherwise a renderer that was never seen would leave the
    // same log.
    EXPECT_EQ(seen.GetComponent<Watcher>(), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"box.visible"}));
}

}  // namespace
}  // namespace Engine
