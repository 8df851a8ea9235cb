#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/kits/minimap/MiniMap.h"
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
