/*
 * Places rectangles on a canvas and checks where they land on the screen, then what the draw list
 * makes of them. Screen points start at the bottom left with y upwards, and the screen is 800 by
 * 600 until a test changes UiScreen. A rectangle's place follows from its parent's rectangle, its
 * own anchors, pivot, size and position, and the canvas scale. Results are read back after changes
 * to any of these, since a layout that was already computed must not go stale.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDrawList.h"

namespace Engine {
namespace {

using Layout = UiFixture;

TEST_F(Layout, AnchorsPivotAndPositionPlaceRectanglesOnTheScreen) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        UiRect expected;
    };
    // The size is the anchor span plus sizeDelta, and the pivot lands on the anchor point plus the
    // position. In the first case the top-right corner is at (800 - 10, 600 - 10) = (790, 590),
    // and taking off 100 by 50 gives (690, 540). In the stretched case the width is 800 - 20 =
    // 780, centred, which leaves 10 on each side.
    const Case cases[] = {
        {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {690, 540, 100, 50}},  // top-right corner
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {300, 250, 200, 100}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {10, 20, 780, 560}},  // stretched with margins
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, -5}, {0, 535, 800, 60}},        // a top bar
    };
    for (const Case& c : cases) {
        RectTransform& rt = RectTransform::Create(world, "R", &canvas.rectTransform());
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchored);
        EXPECT_EQ(rt.screenRect(), c.expected);
    }
}

TEST_F(Layout, ChildrenFollowTheirParentAndTheScreenSize) {
    RectTransform& panel = RectTransform::Create(world, "Panel", &canvas.rectTransform());
    panel.SetAnchors({1, 1}, {1, 1});
    panel.SetPivot({1, 1});
    panel.SetSizeDelta({200, 100});
    RectTransform& child = RectTransform::Create(world, "Child", &panel);
    child.SetAnchors({0, 0}, {0.5f, 1});
    child.SetPivot({0, 0});
    child.SetSizeDelta({0, 0});
    // The panel fills (600, 500) to (800, 600), and the child's anchors span the left half of its
    // width and all of its height.
    EXPECT_EQ(child.screenRect(), (UiRect{600, 500, 100, 100}));

    world.Local<UiScreen>().size = {1000, 700};  // the window grew: the corner panel moves along
    // The anchored position is relative to the anchor, so it stays the same while the screen
    // position moves.
    EXPECT_EQ(panel.anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(child.screenRect(), (UiRect{800, 600, 100, 100}));
}

// The layout is kept between changes: each change after a child was laid out moves it.
TEST_F(Layout, AKeptLayoutFollowsEveryChangeAboveIt) {
    struct Case {
        const char* change;
        std::function<void(RectTransform& panel, RectTransform& child)> make;
        UiRect expected;
    };
    // Place anchors the panel at the canvas's bottom left with its pivot at its own bottom left.
    // Anchors at the centre therefore give (400 + 100, 300 + 100), and a pivot at the top right
    // gives (100 - 200, 100 - 100) = (-100, 0).
    const Case cases[] = {
        {"nothing", [](RectTransform&, RectTransform&) {}, {100, 100, 200, 100}},
        {"parent's size", [](RectTransform& p, RectTransform&) { p.SetSizeDelta({300, 50}); }, {100, 100, 300, 50}},
        {"parent's anchors",
         [](RectTransform& p, RectTransform&) { p.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f}); },
         {500, 400, 200, 100}},
        {"parent's pivot", [](RectTransform& p, RectTransform&) { p.SetPivot({1, 1}); }, {-100, 0, 200, 100}},
        {"parent's anchored position",
         [](RectTransform& p, RectTransform&) { p.SetAnchoredPosition({10, 20}); },
         {10, 20, 200, 100}},
        {"parent's Transform",
         [](RectTransform& p, RectTransform&) { p.transform().SetPosition({50, 60, 0}); },
         {50, 60, 200, 100}},
        {"child's own size along one axis",
         [](RectTransform&, RectTransform& c) { c.SetSizeWithCurrentAnchors(RectAxis::Vertical, 40); },
         {100, 100, 200, 40}},
        {"child's parent",
         [this](RectTransform&, RectTransform& c) { c.transform().SetParent(&canvas.transform(), false); },
         {0, 0, 800, 600}},
        {"screen's size",
         [this](RectTransform& p, RectTransform&) {
             // A panel anchored at the bottom left would not notice a larger screen. From the top
             // right it lands at (1000 + 100, 700 + 100).
             p.SetAnchors({1, 1}, {1, 1});
             world.Local<UiScreen>().size = {1000, 700};
         },
         {1100, 800, 200, 100}},
        {"canvas's scale", [this](RectTransform&, RectTransform&) { canvas.SetConstantScaleFactor(2.0f); },
         {200, 200, 400, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Some cases change the screen or the canvas scale, which all cases share, so both are
        // reset first.
        world.Local<UiScreen>().size = {800, 600};
        canvas.SetConstantScaleFactor(1.0f);
        RectTransform& panel = Place("Panel", {100, 100, 200, 100});
        RectTransform& child = RectTransform::Create(world, "Child", &panel);
        // The child fills the panel, so a change to the panel's place or size shows in the child's
        // rectangle.
        child.Stretch();
        child.SetPivot({0, 0});
        child.SetAnchoredPosition({0, 0});
        // This read is part of the test: it makes the layout be computed before the change.
        // Without it the child would be laid out for the first time afterwards, and a stale layout
        // would go unnoticed.
        ASSERT_EQ(child.screenRect(), (UiRect{100, 100, 200, 100}));
        c.make(panel, child);
        EXPECT_EQ(child.screenRect(), c.expected);
    }
}

TEST_F(Layout, ReferenceResolutionScalesTheCanvas) {
    // The screen is half the reference in both directions, so the scale is 800 / 1600 = 600 / 1200
    // = 0.5.
    canvas.SetReferenceResolution({1600, 1200});
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
    EXPECT_EQ(canvas.canvasSize(), Vector2(1600, 1200));
    RectTransform& box = Place("Box", {100, 100, 200, 50});
    EXPECT_EQ(box.screenRect(), (UiRect{50, 50, 100, 25}));
    EXPECT_EQ(box.lossyScale(), Vector2(0.5f, 0.5f));
    // Matching the height of a wide screen.
    world.Local<UiScreen>().size = {1200, 600};
    // Matching the height gives 600 / 600 = 1; matching the width would give 1200 / 800 = 1.5.
    canvas.SetReferenceResolution({800, 600}, 1.0f);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
}

TEST_F(Layout, MovingTheTransformMovesTheRectangle) {
    RectTransform& label = Place("Label", {0, 0, 80, 20});
    // Game code moves screen labels by their world position, which is in screen points.
    label.transform().SetPosition({400, 300, 0});
    EXPECT_EQ(label.anchoredPosition(), Vector2(400, 300));
    EXPECT_EQ(label.screenRect(), (UiRect{400, 300, 80, 20}));

    // The other direction: the position moves the rectangle, keeps its z and may lie off the
    // screen.
    label.SetAnchoredPosition3D({74, -15, 3});
    EXPECT_EQ(label.anchoredPosition3D(), Vector3(74, -15, 3));
    EXPECT_EQ(label.screenRect().min(), Vector2(74, -15));
}

TEST_F(Layout, SafeAreaInCanvasUnits) {
    EXPECT_FALSE(world.Local<UiScreen>().hasUnsafeArea());
    // Leaves 40 points free on the left and on the right, since 40 + 720 = 760 of 800.
    world.Local<UiScreen>().safeArea = {40, 0, 720, 600};
    EXPECT_TRUE(world.Local<UiScreen>().hasUnsafeArea());
    canvas.SetConstantScaleFactor(2.0f);
    // Screen points divided by the scale of 2 give canvas units.
    EXPECT_EQ(canvas.safeArea(), (UiRect{20, 0, 360, 300}));
}

TEST_F(Layout, DrawListFollowsHierarchyOrderWithGroupOpacityAndClip) {
    RectTransform& back = Place("Back", {0, 0, 400, 300});
    back.gameObject().AddComponent<Image>();
    RectTransform& viewport = Place("Viewport", {100, 100, 100, 100}, &back);
    // The viewport has no image, so it adds no item of its own; it only clips and fades what is
    // inside it.
    viewport.SetClipsChildren(true);
    auto& inner = Place("Inner", {50, 50, 100, 100}, &viewport).gameObject().AddComponent<Image>();
    inner.SetColor({1, 0, 0, 0.5f});
    auto& group = viewport.gameObject().AddComponent<CanvasGroup>();
    group.SetAlpha(0.5f);
    Place("Hidden", {0, 0, 10, 10}).gameObject().AddComponent<Image>().gameObject().SetActive(false);

    const auto items = UiDrawList::Build(world);
    // Only Back and Inner are drawn, as Hidden is inactive. The checks below index both items,
    // hence the assert.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].source.Get(), back.gameObject().GetComponent<Image>());
    EXPECT_EQ(items[1].source.Get(), &inner);
    // The image's own 0.5 times the group's 0.5.
    EXPECT_FLOAT_EQ(items[1].color.a, 0.25f);
    // The rectangle is not cut to the viewport. The clip travels beside it, and the overlap that
    // can be seen is 50 by 50.
    EXPECT_EQ(items[1].rect, (UiRect{150, 150, 100, 100}));
    ASSERT_TRUE(items[1].clip.has_value());
    EXPECT_EQ(*items[1].clip, (UiRect{100, 100, 100, 100}));

    group.SetAlpha(0.0f);  // fully transparent: not drawn at all
    EXPECT_EQ(UiDrawList::Build(world).size(), 1u);
}

TEST_F(Layout, ImageFillIsClampedAndSpritesLoadByPath) {
    auto& image = Place("Bar", {0, 0, 100, 10}).gameObject().AddComponent<Image>();
    image.SetType(ImageType::Filled);
    image.SetFillAmount(0.35f);
    EXPECT_FLOAT_EQ(UiDrawList::Build(world).at(0).fillAmount, 0.35f);
    image.SetFillAmount(1.7f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    // NaN fails every ordered comparison, so a plain clamp could let it through; here it has to
    // become 0.
    image.SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(image.fillAmount(), 0.0f);

    world.resources().Add("UITexture/Common/Item_Cross", std::make_shared<Sprite>("ui/item_cross.png"));
    image.SetSprite("UITexture/Common/Item_Cross");
    ASSERT_TRUE(image.sprite());
    // The path is the one the sprite was loaded by, not the name it was constructed with.
    EXPECT_EQ(image.sprite()->path(), "UITexture/Common/Item_Cross");
    image.SetSprite("UITexture/Common/Missing");
    // A path that is not found clears the sprite that was set before.
    EXPECT_FALSE(image.sprite());
}

}  // namespace
}  // namespace Engine
