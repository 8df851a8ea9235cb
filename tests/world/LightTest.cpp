// The flickering lamps on one world: the one that always flickers and the one that flickers while
// the hat-man figure stands close below it.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "world/QT_LightBlink.h"
#include "world/QT_LightBlinkTrigger.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
// The intensity a lamp has before a component touches it; the tests compare with it exactly to
// tell a steady lamp.
constexpr float kOwn = 1.5f;

class LightTest : public ::testing::Test {
protected:
    Engine::Light& Lamp(const Engine::Vector3& at) {
        Engine::GameObject& lamp = world.CreateObject("Lamp");
        lamp.transform().SetPosition(at);
        auto& light = lamp.AddComponent<Engine::Light>(Engine::LightType::Point);
        light.SetIntensity(kOwn);
        return light;
    }
    // The intensities the light showed over some frames.
    std::set<float> Shown(const Engine::Light& light, int frames = 30) {
        // A set keeps distinct values only: a steady lamp yields one, while a flickering one gives
        // many over the 30 frames. Each call moves the world on.
        std::set<float> seen;
        for (int i = 0; i < frames; ++i) {
            world.Step(kDt);
            seen.insert(light.intensity());
        }
        return seen;
    }

    Engine::World world{Engine::WorldDesc{"lights", 7}};
    // Declared after the world, so it is made later and destroyed earlier; the scope must not
    // outlive the world it refers to.
    Engine::World::Scope scope{world};
};

TEST_F(LightTest, ALampThatAlwaysFlickersTakesNewIntensitiesInItsRange) {
    Engine::Light& light = Lamp({0, 3, 0});
    auto& blink = light.gameObject().AddComponent<QT_LightBlink>();
    blink.MinIntensity = 0.5f;
    blink.MaxIntensity = 2.0f;
    const auto seen = Shown(light);
    EXPECT_GT(seen.size(), 10u);
    for (float i : seen) {
        EXPECT_GE(i, 0.5f);
        EXPECT_LE(i, 2.0f);
    }
    // Switched off, the lamp keeps the last value it took instead of returning to kOwn, so that
    // value is read before stepping on.
    blink.BlinkOn = false;
    const float last = light.intensity();
    EXPECT_EQ(Shown(light), std::set<float>{last});
}

struct FigureCase {
    const char* name;
    Engine::Vector3 figure;  // the lamp hangs at (0, 3, 0)
    bool active;
    bool flickers;
};

class LampNearFigureTest : public LightTest, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(LampNearFigureTest, FlickersOnlyWhileTheFigureIsCloseBelow) {
    const FigureCase& t = GetParam();
    // Created under the name the trigger looks for, and before the trigger is added.
    Engine::GameObject& figure = world.CreateObject(QT_LightBlinkTrigger::HatManName);
    figure.transform().SetPosition(t.figure);
    Engine::Light& light = Lamp({0, 3, 0});
    light.gameObject().AddComponent<QT_LightBlinkTrigger>();
    // One frame runs with the figure still active. The inactive case thus covers a figure that is
    // switched off later, not one that was missing from the start.
    world.Step(kDt);
    figure.SetActive(t.active);
    const auto seen = Shown(light);
    if (t.flickers)
        EXPECT_GT(seen.size(), 10u);
    else
        EXPECT_EQ(seen, std::set<float>{kOwn});
}

// The lamp is at height 3, so a figure at 1 is 2 below and one at 5 is 2 above. The other three
// cases each change one thing from the first: the height, the distance aside (25 for 10) or the
// active state.
INSTANTIATE_TEST_SUITE_P(Figures, LampNearFigureTest,
                         ::testing::Values(FigureCase{"TwoBelowTenAside", {10, 1, 0}, true, true},
                                           FigureCase{"Above", {10, 5, 0}, true, false},
                                           FigureCase{"TooFar", {25, 1, 0}, true, false},
                                           FigureCase{"Inactive", {10, 1, 0}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LightTest, WithoutTheFigureTheLampShowsItsOwnLight) {
    Engine::Light& light = Lamp({0, 3, 0});
    // No figure exists in this world at all, so the trigger has to cope with finding none.
    light.gameObject().AddComponent<QT_LightBlinkTrigger>();
    EXPECT_EQ(Shown(light), std::set<float>{kOwn});
}

}  // namespace
