/*
 * Checks when particle systems play, pause and stop, which lights and effects the render system
 * lists, and how light values are limited. Particle time advances with World::Step, while
 * switching an object on or off takes effect at once, without a step.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"

namespace Engine {
namespace {

constexpr float kDt = 0.25f;

TEST(ParticleSystem, PlaysWhenItsObjectComesOnAndStopsWhenItGoesOff) {
    World world;
    GameObject& flame = world.CreateObject("flame");
    // Switched off before the component is added, so the system has no chance to start on its own.
    flame.SetActive(false);
    ParticleSystem& fire = flame.AddComponent<ParticleSystem>();
    EXPECT_TRUE(fire.isStopped());
    flame.SetActive(true);
    EXPECT_TRUE(fire.isPlaying());
    world.Step(kDt);
    EXPECT_FLOAT_EQ(fire.time(), kDt);
    flame.SetActive(false);
    EXPECT_TRUE(fire.isStopped());
    EXPECT_FLOAT_EQ(fire.time(), 0.0f);
}

TEST(ParticleSystem, PlayAndStopReachChildren) {
    World world;
    GameObject& root = world.CreateObject("root");
    GameObject& child = world.CreateObject("sparks", &root.transform());
    child.SetActive(false);
    ParticleSystem& main = root.AddComponent<ParticleSystem>();
    ParticleSystem& sparks = child.AddComponent<ParticleSystem>();
    // The root is active and its system may already be playing; stopping it first makes the Play
    // below a real start. The child is inactive, so its playing can come only from that call.
    main.Stop();
    EXPECT_TRUE(main.isStopped());
    main.Play();
    EXPECT_TRUE(sparks.isPlaying());  // inactive children included
    main.Pause();
    EXPECT_TRUE(main.isPaused());
    EXPECT_FALSE(main.isPlaying());
    // Passing false leaves the children alone, so the sparks keep the pause they received from the
    // root.
    main.Stop(false);
    EXPECT_TRUE(main.isStopped());
    EXPECT_TRUE(sparks.isPaused());
}

TEST(ParticleSystem, OneShotStopsAfterItsDuration) {
    World world;
    ParticleSystem& puff = world.CreateObject("puff").AddComponent<ParticleSystem>();
    puff.SetLoop(false);
    puff.SetDuration(0.6f);
    world.Step(kDt);
    world.Step(kDt);
    // Two steps reach 0.5 s, short of the 0.6 s duration; the third reaches 0.75 s and ends it.
    EXPECT_TRUE(puff.isPlaying());
    world.Step(kDt);
    EXPECT_TRUE(puff.isStopped());
}

TEST(RenderSystem, ListsOnlyLiveLightsAndEffects) {
    World world;
    Light& lamp = world.CreateObject("lamp").AddComponent<Light>();
    Light& off = world.CreateObject("off").AddComponent<Light>(LightType::Spot);
    GameObject& gone = world.CreateObject("gone");
    gone.AddComponent<Light>();
    ParticleSystem& fire = world.CreateObject("fire").AddComponent<ParticleSystem>();
    off.SetEnabled(false);
    world.DestroyImmediate(gone);
    RenderSystem& render = world.Local<RenderSystem>();
    EXPECT_EQ(render.lights(), (std::vector<Light*>{&lamp}));
    EXPECT_EQ(render.particleSystems(), (std::vector<ParticleSystem*>{&fire}));
}

TEST(Light, ValuesStayInRange) {
    World world;
    Light& lamp = world.CreateObject("lamp").AddComponent<Light>();
    lamp.SetIntensity(-2.0f);
    lamp.SetRange(-1.0f);
    // The spot angle is capped at 179 degrees, while negative intensity and range become zero.
    lamp.SetSpotAngle(400.0f);
    EXPECT_FLOAT_EQ(lamp.intensity(), 0.0f);
    EXPECT_FLOAT_EQ(lamp.range(), 0.0f);
    EXPECT_FLOAT_EQ(lamp.spotAngle(), 179.0f);
}

}  // namespace
}  // namespace Engine
