/*
 * Checks what box, sphere and ray queries find among the colliders of a world. The tests place
 * objects through the fixture, query at once, and compare the names or the hit that come back.
 * None of them steps the world, so a query has to see colliders as they stand at that moment,
 * including moves, turns and removals made just before. Layer masks and the choice about triggers
 * narrow the result.
 */
#include <limits>
#include <utility>

#include "PhysicsFixture.h"

namespace Engine::Testing {
namespace {

using Queries = PhysicsTest;

// Keeps the order of the result, so the comparisons check the order as well as the names.
std::vector<std::string> Names(const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->gameObject().name());
    return out;
}

// The second argument of OverlapBox is half the box's size, so this one reaches 1.2 to either side
// in x and z. The far wall is registered before the body but lies outside.
TEST_F(Queries, OverlapBoxFindsCollidersInRegistrationOrder) {
    Wall("b", {1, 0, 0}, Vector3(1.0f));
    Zone("gate", {-1, 0, 0});
    Wall("far", {10, 0, 0}, Vector3(1.0f));
    Body("body", {0, 0, 1}, {.isKinematic = true});
    EXPECT_EQ(Names(physics().OverlapBox({0, 0.2f, 0}, {1.2f, 0.1f, 1.2f})),
              (std::vector<std::string>{"b", "gate", "body"}));
}

TEST_F(Queries, OverlapBoxFilters) {
    physics().SetLayerName(8, "Gate");
    Wall("wall", {0, 0, 0}, Vector3(1.0f));
    Zone("gate", {0, 0, 0}).SetLayer(8);
    struct Case {
        const char* what;
        Vector3 center, half;
        LayerMask mask;
        TriggerQuery triggers;
        std::vector<std::string> expected;
    };
    // The layer was named at the top of the test; asked before that, the mask would be empty and
    // match nothing.
    const LayerMask gate = physics().MaskFromNames({"Gate"});
    // The wall reaches 0.5 from the centre and the zone 1. The box at 1.1 with half size 0.1
    // therefore just meets the zone's face, and touching counts as overlap. A box of no size still
    // finds what surrounds its point, while an empty mask finds nothing.
    const Case cases[] = {
        {"all", {0, 0, 0}, Vector3(0.1f), kAllLayers, TriggerQuery::Collide, {"wall", "gate"}},
        {"mask", {0, 0, 0}, Vector3(0.1f), gate, TriggerQuery::Collide, {"gate"}},
        {"no triggers", {0, 0, 0}, Vector3(0.1f), kAllLayers, TriggerQuery::Ignore, {"wall"}},
        {"unknown name",
         {0, 0, 0},
         Vector3(0.1f),
         physics().MaskFromNames({"Nope"}),
         TriggerQuery::Collide,
         {}},
        {"above both", {0, 5, 0}, Vector3(0.1f), kAllLayers, TriggerQuery::Collide, {}},
        {"beside both", {3, 0, 0}, Vector3(0.1f), kAllLayers, TriggerQuery::Collide, {}},
        {"touching the zone's side",
         {1.1f, 0, 0},
         Vector3(0.1f),
         kAllLayers,
         TriggerQuery::Collide,
         {"gate"}},
        {"empty box", {0, 0, 0}, Vector3(0.0f), kAllLayers, TriggerQuery::Collide, {"wall", "gate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(physics().OverlapBox(c.center, c.half, kIdentityRotation, c.mask, c.triggers)),
                  c.expected);
    }
}

TEST_F(Queries, RotationTurnsTheBoxAndTheCollider) {
    GameObject& thin = Wall("thin", {0, 0, 0}, {4, 1, 0.2f});  // long along x
    const Vector3 probe{0, 0, 1.5f};
    EXPECT_TRUE(physics().OverlapBox(probe, Vector3(0.1f)).empty());
    thin.transform().SetEulerAngles({0, 90, 0});  // now long along z; the query sees it without a step
    EXPECT_EQ(Names(physics().OverlapBox(probe, Vector3(0.1f))), (std::vector<std::string>{"thin"}));
    // A long query box turned the same way reaches it from the side.
    EXPECT_TRUE(physics().OverlapBox({1.5f, 0, 0}, {0.1f, 0.1f, 1.45f}).empty());
    // Unturned, the box spans x from 1.4 to 1.6 and misses the wall, which reaches only 0.1.
    // Turned by 90 degrees its long side runs along x and starts at 1.5 - 1.45 = 0.05, inside the
    // wall.
    EXPECT_EQ(Names(physics().OverlapBox({1.5f, 0, 0}, {0.1f, 0.1f, 1.45f}, EulerDegrees({0, 90, 0}))),
              (std::vector<std::string>{"thin"}));
}

TEST_F(Queries, OverlapSphere) {
    Wall("near", {1.4f, 0, 0}, Vector3(1.0f));
    Wall("far", {3, 0, 0}, Vector3(1.0f));
    GameObject& ball = Place("ball", {0, 0, -1.5f});
    ball.AddComponent<SphereCollider>(SphereColliderDesc{.radius = 0.6f});
    // The near wall's face is at 1.4 - 0.5 = 0.9 and the ball's surface at 1.5 - 0.6 = 0.9, both
    // within the radius of 1; the far wall begins at 2.5.
    EXPECT_EQ(Names(physics().OverlapSphere({0, 0, 0}, 1.0f)), (std::vector<std::string>{"near", "ball"}));
    EXPECT_TRUE(physics().OverlapSphere({0, 3, 0}, 1.0f).empty());
}

TEST_F(Queries, NothingThereFindsNothing) {
    EXPECT_TRUE(physics().OverlapBox({0, 0, 0}, Vector3(5.0f)).empty());
    EXPECT_TRUE(physics().OverlapSphere({0, 0, 0}, 5.0f).empty());
    EXPECT_FALSE(physics().Raycast({0, 1, 0}, {1, 0, 0}).has_value());
}

// Three ways to take a collider out: destroying its object, deactivating the object and disabling
// the component. All three sit in one spot, so any that stayed would be found.
TEST_F(Queries, GoneCollidersAreNotFound) {
    GameObject& a = Wall("a", {0, 0, 0}, Vector3(1.0f));
    GameObject& b = Wall("b", {0, 0, 0}, Vector3(1.0f));
    GameObject& c = Wall("c", {0, 0, 0}, Vector3(1.0f));
    world.DestroyImmediate(a);
    b.SetActive(false);
    c.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_TRUE(physics().OverlapBox({0, 0, 0}, Vector3(0.1f)).empty());
    EXPECT_FALSE(physics().Raycast({-5, 0, 0}, {1, 0, 0}).has_value());
}

TEST_F(Queries, RaycastStopsAtTheFirstWall) {
    Wall("near", {3, 1, 0}, {1, 2, 4});  // faces x = 2.5
    Wall("far", {6, 1, 0}, {1, 2, 4});
    // The direction has length 2, yet the distance must come back as 2.5 world units, not as 1.25
    // times the direction.
    auto hit = physics().Raycast({0, 1, 0}, {2, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name(), "near");
    EXPECT_NEAR(hit->distance, 2.5f, 0.02f);
    EXPECT_NEAR(hit->point.x, 2.5f, 0.02f);
    EXPECT_FLOAT_EQ(hit->point.y, 1.0f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    EXPECT_FALSE(physics().Raycast({0, 1, 0}, {1, 0, 0}, 2.0f).has_value());  // out of reach
}

TEST_F(Queries, LineOfSight) {
    Wall("wall", {3, 1, 0}, {1, 2, 4});
    Zone("zone", {1.5f, 1, 0});
    GameObject& target = Body("target", {6, 0, 0});
    const Vector3 eye{0, 1.5f, 0};
    // Names the first thing met between the eye and the middle of the target's capsule, or "none".
    // The zone comes first, then the wall, then the target.
    auto seeTarget = [&](LayerMask mask, TriggerQuery triggers) {
        auto hit = physics().Raycast(eye, target.transform().position() + Vector3(0, 1, 0) - eye, 100.0f,
                                     mask, triggers);
        return hit ? hit->collider->gameObject().name() : std::string("none");
    };
    EXPECT_EQ(seeTarget(kAllLayers, TriggerQuery::Collide), "zone");
    EXPECT_EQ(seeTarget(kAllLayers, TriggerQuery::Ignore), "wall");
    target.SetLayer(8);
    EXPECT_EQ(seeTarget(LayerBit(8), TriggerQuery::Ignore), "target");  // the wall's layer is not asked
    EXPECT_EQ(seeTarget(LayerBit(9), TriggerQuery::Ignore), "none");
    // Destroys just the wall's collider, found as the first solid hit; the view to the target is
    // then open with no layer filter. The hit is dereferenced unchecked, so the wall has to be
    // there.
    world.DestroyImmediate(
        *physics().Raycast(eye, {1, 0, 0}, 100.0f, kAllLayers, TriggerQuery::Ignore)->collider);
    EXPECT_EQ(seeTarget(kAllLayers, TriggerQuery::Ignore), "target");
}

// The level ray at height 1 passes over the wall's top at 0.5. The sloping one reaches the face at
// x = 2.5 after dropping 0.625, which leaves 0.375.
TEST_F(Queries, RaysPassOverLowWallsAndMissVerticalPaths) {
    Wall("low", {3, 0.25f, 0}, {1, 0.5f, 4});  // 0 .. 0.5 high
    EXPECT_FALSE(physics().Raycast({0, 1, 0}, {1, 0, 0}).has_value());
    // Sloping down, the ray meets the low wall's face at height 0.375.
    auto hit = physics().Raycast({0, 1, 0}, {2.5f, -0.625f, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 0.375f, 0.01f);
    EXPECT_NEAR(hit->distance, glm::length(Vector3(2.5f, -0.625f, 0)), 0.02f);
    // A ray straight down finds nothing even with the wall right below it; a zero direction and a
    // negative reach find nothing either.
    EXPECT_FALSE(physics().Raycast({3, 5, 0}, {0, -1, 0}).has_value());
    EXPECT_FALSE(physics().Raycast({0, 1, 0}, {0, 0, 0}).has_value());
    EXPECT_FALSE(physics().Raycast({0, 1, 0}, {1, 0, 0}, -1.0f).has_value());
}

// A position read from another player's copy may be anything; the ray then meets nothing.
TEST_F(Queries, RaysFromOrAlongPointsThatAreNotFiniteMeetNothing) {
    Wall("wall", {3, 1, 0}, {1, 2, 4});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Covers not-a-number and infinity in the origin as well as in the direction.
    const std::pair<Vector3, Vector3> rays[] = {
        {{nan, 1, 0}, {1, 0, 0}}, {{inf, 1, 0}, {-1, 0, 0}}, {{0, nan, 0}, {1, 0, 0}},
        {{0, 1, -inf}, {1, 0, 0}}, {{0, 1, 0}, {nan, 0, 0}}, {{0, 1, 0}, {inf, 0, 0}},
    };
    for (const auto& [origin, direction] : rays)
        EXPECT_FALSE(physics().Raycast(origin, direction).has_value()) << origin.x << " " << direction.x;
    // The same wall is hit by a finite ray, so the misses above come from the values and not from
    // the scene.
    EXPECT_TRUE(physics().Raycast({0, 1, 0}, {1, 0, 0}).has_value());
}

TEST_F(Queries, CapsulesLyingDownAreRoundedBars) {
    GameObject& bar = Place("bar", {0, 0.3f, 0});
    bar.AddComponent<CapsuleCollider>(
        CapsuleColliderDesc{.radius = 0.3f, .height = 4.0f, .direction = CapsuleAxis::X});
    EXPECT_EQ(physics().OverlapBox({1.9f, 0.3f, 0}, Vector3(0.05f)).size(), 1u);     // inside the right cap
    // The right cap's centre is at x = 2 - 0.3 = 1.7. At x = 1.9 the cap is only sqrt(0.09 -
    // 0.04), about 0.22, wide to each side, so a probe at z = 0.28 misses it but hits the straight
    // part, which is 0.3 wide.
    EXPECT_TRUE(physics().OverlapBox({1.9f, 0.3f, 0.28f}, Vector3(0.01f)).empty());  // beside the cap's curve
    EXPECT_EQ(physics().OverlapBox({0, 0.3f, 0.28f}, Vector3(0.01f)).size(), 1u);    // along the bar
    EXPECT_TRUE(physics().OverlapBox({0, 0.7f, 0}, Vector3(0.05f)).empty());         // above it
}

// The child has no scale of its own; its parent's factor of 3 has to reach the collider. A box one
// unit wide then ends at 1.5, between the probes at 1.4 and 1.6.
TEST_F(Queries, ScaleGrowsColliders) {
    GameObject& parent = Place("parent", {0, 0, 0});
    parent.transform().SetLocalScale({3, 1, 3});
    GameObject& child = world.CreateObject("child", &parent.transform());
    child.AddComponent<BoxCollider>();
    EXPECT_EQ(physics().OverlapBox({1.4f, 0, 1.4f}, Vector3(0.01f)).size(), 1u);
    EXPECT_TRUE(physics().OverlapBox({1.6f, 0, 0}, Vector3(0.01f)).empty());
}

}  // namespace
}  // namespace Engine::Testing
