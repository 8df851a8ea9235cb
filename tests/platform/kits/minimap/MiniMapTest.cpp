#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/World.h"
#include "platform/kits/minimap/MiniMap.h"
#include "platform/kits/minimap/MiniMapPlan.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiScreen.h"

namespace Engine {
namespace {

// A 200 x 200 map (radius 100 map units) showing 40 world units around the player: 2.5 map units
// per world unit.
class MiniMapKit : public testing::Test {
protected:
    MiniMapKit() {
        world.Local<UiScreen>().size = {800, 600};
        Canvas& canvas = Canvas::Create(world);
        RectTransform& rt = RectTransform::Create(world, "MiniMap", &canvas.rectTransform());
        rt.SetAnchors({0, 1}, {0, 1});
        rt.SetPivot({0, 1});
        rt.SetSizeDelta({200, 200});
        map = &rt.gameObject().AddComponent<MiniMap>();
        player = &world.CreateObject("Player");
        map->SetTarget(player);
    }

    MiniMapItem& Item(const char* name, Vector3 at) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        return o.AddComponent<MiniMapItem>();
    }

    World world;
    MiniMap* map;
    GameObject* player;
};

TEST_F(MiniMapKit, FollowsItsTargetAndPlacesItems) {
    EXPECT_EQ(MiniMap::Find(world, 0), map);
    EXPECT_EQ(MiniMap::Find(world, 1), nullptr);
    MiniMapItem& key = Item("Key", {10, 0, 4});
    EXPECT_EQ(map->MapPosition(key), Vector2(25, 10));

    player->transform().SetPosition({10, 0, 0});
    EXPECT_EQ(map->MapPosition(key), Vector2(25, 10));  // the map moves in LateUpdate
    world.Step(0.1f);
    EXPECT_EQ(map->center(), Vector3(10, 0, 0));
    EXPECT_EQ(map->MapPosition(key), Vector2(0, 10));

    map->rotateWithTarget = true;
    player->transform().SetEulerAngles({0, 90, 0});  // facing +x: +x is up on the map
    world.Step(0.1f);
    const Vector2 turned = *map->MapPosition(key);
    EXPECT_NEAR(turned.x, -10, 1e-4f);
    EXPECT_NEAR(turned.y, 0, 1e-4f);
}

TEST_F(MiniMapKit, ItemsBeyondTheEdgeAreLeftOutOrClamped) {
    MiniMapItem& far = Item("Far", {0, 0, 100});  // 250 map units up
    EXPECT_FALSE(map->MapPosition(far).has_value());
    far.SetClampToBorder(true);
    EXPECT_EQ(map->MapPosition(far), Vector2(0, 100));
    ASSERT_EQ(map->Icons().size(), 1u);
    EXPECT_TRUE(map->Icons()[0].onBorder);
    map->circular = false;
    far.transform().SetPosition({100, 0, 100});
    EXPECT_EQ(map->MapPosition(far), Vector2(100, 100));
}

TEST_F(MiniMapKit, ItemStatesDecideWhatIsDrawn) {
    auto human = std::make_shared<Sprite>("human.png");
    auto skull = std::make_shared<Sprite>("dead.png");
    MiniMapItem& mate = Item("Mate", {4, 0, 0});
    mate.SetEnabled(false);  // items start switched off
    mate.SetIcon(human);
    mate.SetDeathIcon(skull);
    EXPECT_TRUE(map->Icons().empty());

    mate.SetEnabled(true);  // enabling shows it the first time
    ASSERT_EQ(map->Icons().size(), 1u);
    EXPECT_EQ(map->Icons()[0].sprite, human);
    mate.Hide();
    EXPECT_TRUE(map->Icons().empty());
    mate.Show();
    mate.SetIconSize(18);
    mate.ShowDead();
    ASSERT_EQ(map->Icons().size(), 1u);
    const MiniMapIcon dead = map->Icons()[0];
    EXPECT_EQ(dead.sprite, skull);
    EXPECT_EQ(dead.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(dead.size, 18);
    EXPECT_EQ(dead.areaRadius, 0);

    MiniMapItem& ghost = Item("Ghost", {-4, 0, 0});
    ghost.SetAreaRadius(6);
    ghost.ShowAreaCircle();
    EXPECT_EQ(map->Icons().back().areaRadius, 15);  // 6 world units at 2.5 map units each
    ghost.HideAreaCircle();
    ghost.Hide();
    EXPECT_EQ(map->Icons().size(), 1u);
    ghost.gameObject().SetActive(false);
    ghost.gameObject().SetActive(true);  // switched on again: shown again
    EXPECT_EQ(map->Icons().size(), 2u);
}

TEST_F(MiniMapKit, ScreenPositionAndDrawItems) {
    map->SetMinimapPosition({74, -15, 0});
    EXPECT_EQ(map->minimapPosition(), Vector3(74, -15, 0));
    EXPECT_EQ(map->rectTransform().screenRect(), (UiRect{74, 385, 200, 200}));

    MiniMapItem& key = Item("Key", {8, 0, 0});
    key.SetIconSize(10);
    key.SetAreaRadius(2);
    key.ShowAreaCircle();
    map->rectTransform().gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    const auto items = UiDrawList::Build(world);
    ASSERT_EQ(items.size(), 3u);  // the map, the circle, the icon
    EXPECT_EQ(items[0].kind, UiDrawKind::Circle);
    EXPECT_EQ(items[1].kind, UiDrawKind::Circle);
    EXPECT_EQ(items[1].rect, (UiRect{174 + 20 - 5, 485 - 5, 10, 10}));
    EXPECT_EQ(items[2].kind, UiDrawKind::Image);
    EXPECT_EQ(items[2].rect, (UiRect{174 + 20 - 5, 485 - 5, 10, 10}));
    EXPECT_FLOAT_EQ(items[2].color.a, 0.5f);
    ASSERT_TRUE(items[2].clip.has_value());
    EXPECT_EQ(*items[2].clip, (UiRect{74, 385, 200, 200}));
}

// The plan's lines turn and scale with the map, are cut off at its edge (less the inset), follow
// their frame (a door's hinge) and show only on the floor the centre stands on.
TEST_F(MiniMapKit, ThePlanIsDrawnTurnedScaledAndCutAtTheEdge) {
    GameObject& building = world.CreateObject("Building");
    MiniMapPlan& plan = building.AddComponent<MiniMapPlan>();
    plan.storeyHeight = 3.0f;
    plan.Add({.from = {-100, 0, 8}, .to = {100, 0, 8}});  // a long wall 8 m north: 20 map units up
    plan.Add({.from = {50, 0, 50}, .to = {60, 0, 60}});   // beyond the edge
    plan.Add({.from = {-2, 3, 0}, .to = {2, 3, 0}});      // the floor above
    GameObject& hinge = world.CreateObject("Hinge");
    hinge.transform().SetPosition({0, 0, -4});
    plan.Add({.from = {0, 0, 0}, .to = {2, 0, 0}, .kind = MiniMapLineKind::Door, .frame = Ref<GameObject>(hinge)});

    const auto near = [](Vector2 a, Vector2 b) { return glm::length(a - b) < 1e-3f; };
    const float x = std::sqrt(90.0f * 90.0f - 20.0f * 20.0f);  // where the wall meets the edge, 10 in
    std::vector<Vector2> walls = map->PlanLines(MiniMapLineKind::Wall, 10.0f);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_TRUE(near(walls[0], {-x, 20})) << walls[0].x << ", " << walls[0].y;
    EXPECT_TRUE(near(walls[1], {x, 20})) << walls[1].x << ", " << walls[1].y;
    std::vector<Vector2> doors = map->PlanLines(MiniMapLineKind::Door);
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_TRUE(near(doors[0], {0, -10}) && near(doors[1], {5, -10}));

    hinge.transform().SetEulerAngles({0, 90, 0});  // the door swung open: its leaf now points along -z
    doors = map->PlanLines(MiniMapLineKind::Door);
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_TRUE(near(doors[1], {0, -15})) << doors[1].x << ", " << doors[1].y;

    map->rotateWithTarget = true;
    player->transform().SetEulerAngles({0, 90, 0});  // facing +x: the wall to the north is on the left
    world.Step(0.1f);
    walls = map->PlanLines(MiniMapLineKind::Wall);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_NEAR(walls[0].x, -20, 1e-3f);
    EXPECT_NEAR(std::fabs(walls[0].y), std::sqrt(100.0f * 100.0f - 400.0f), 1e-2f);

    player->transform().SetPosition({0, 3.5f, 0});  // upstairs: only the upper line
    world.Step(0.1f);
    walls = map->PlanLines(MiniMapLineKind::Wall);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_NEAR(glm::length(walls[0] - walls[1]), 10, 1e-3f);

    map->circular = false;  // a square map cuts at its sides
    player->transform().SetPosition({0, 0, 0});
    player->transform().SetEulerAngles({0, 0, 0});
    world.Step(0.1f);
    walls = map->PlanLines(MiniMapLineKind::Wall, 10.0f);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_TRUE(near(walls[0], {-90, 20}) && near(walls[1], {90, 20}));

    // Drawn as one stroke item per kind over the map's disc, in screen points, under the icons.
    const auto items = UiDrawList::Build(world);
    ASSERT_EQ(items.size(), 3u);  // the map, its walls, its doors
    EXPECT_EQ(items[1].kind, UiDrawKind::Lines);
    EXPECT_EQ(items[1].color, map->wallColor);
    EXPECT_EQ(items[1].points.size(), 2u);
    EXPECT_TRUE(near(items[1].points[0], {0 + 100 - 99, 600 - 100 + 20}));
    EXPECT_EQ(items[2].color, map->doorColor);
}

TEST_F(MiniMapKit, ALostTargetLeavesTheMapWhereItWas) {
    player->transform().SetPosition({3, 0, 3});
    world.Step(0.1f);
    world.DestroyImmediate(*player);
    world.Step(0.1f);
    EXPECT_EQ(map->target(), nullptr);
    EXPECT_EQ(map->center(), Vector3(3, 0, 3));
}

}  // namespace
}  // namespace Engine
