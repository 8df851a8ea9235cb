/*
 * Checks that a camera finds screen filters as components on its own object, and that a filter
 * turns its settings into a ScreenLook. The fixture builds one world, object and camera; the tests
 * add filters to that object and read them back without stepping the world, so the changes made
 * here take effect at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/kits/camerafx/GhostViewFilter.h"
#include "platform/kits/camerafx/NightVisionFilter.h"
#include "platform/render/Camera.h"

namespace Engine {
namespace {

struct FilterFixture : ::testing::Test {
    World world;
    // Members are initialised in declaration order, so world must stay above eye, and eye above
    // camera.
    GameObject& eye = world.CreateObject("CharacterCamera");
    Camera& camera = eye.AddComponent<Camera>();
};

TEST_F(FilterFixture, CameraListsItsEnabledFiltersInOrder) {
    EXPECT_TRUE(camera.filters().empty());
    auto& night = eye.AddComponent<NightVisionFilter>();
    auto& ghost = eye.AddComponent<GhostViewFilter>();
    EXPECT_EQ(camera.filters(), (std::vector<ScreenFilter*>{&night, &ghost}));
    night.SetEnabled(false);
    EXPECT_EQ(camera.filters(), (std::vector<ScreenFilter*>{&ghost}));
    world.DestroyImmediate(ghost);
    EXPECT_TRUE(camera.filters().empty());
    EXPECT_EQ(eye.GetComponent<GhostViewFilter>(), nullptr);  // the blindness ends by removing it
}

TEST_F(FilterFixture, NightVisionIsABrightGreenPictureWithASoftRim) {
    auto& night = eye.AddComponent<NightVisionFilter>();
    night.SetFade(0.028f);
    const ScreenLook look = night.look();
    EXPECT_FLOAT_EQ(look.edgeSoftness, 0.028f);
    EXPECT_GT(look.brightness, 1.0f);
    EXPECT_GT(look.tint.g, look.tint.r);
    EXPECT_FLOAT_EQ(look.fogDistance, 0.0f);
    // Out-of-range settings are pulled to the nearest bound: fade 3 comes down to 1, and
    // brightness 0 is raised to 1.
    night.SetFade(3.0f);
    night.SetBrightness(0.0f);
    EXPECT_FLOAT_EQ(night.fade(), 1.0f);
    EXPECT_FLOAT_EQ(night.brightness(), 1.0f);
}

TEST_F(FilterFixture, GhostViewDrawsItsFogOnlyWhenVisualised) {
    auto& ghost = eye.AddComponent<GhostViewFilter>();
    ghost.SetFixedDistance(1.0f);
    EXPECT_FLOAT_EQ(ghost.look().fogDistance, 0.0f);
    ghost.SetVisualize(true);
    EXPECT_FLOAT_EQ(ghost.look().fogDistance, 1.0f);
    EXPECT_LT(ghost.look().saturation, 1.0f);
    // A negative distance is not stored as given but raised to 0.1.
    ghost.SetFixedDistance(-4.0f);
    EXPECT_FLOAT_EQ(ghost.fixedDistance(), 0.1f);
}

}  // namespace
}  // namespace Engine
