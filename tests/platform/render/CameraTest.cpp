/*
 * Checks how a camera maps world points to screen pixels and back, how its settings are kept in
 * range, and how the world picks the main camera and the drawing order. The expected pixels follow
 * from the camera's transform, its field of view and the size of its target, which is the screen
 * or a render texture. Screen y counts upwards from the bottom edge, and z carries the distance
 * along the view direction, negative behind the camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

namespace Engine {
namespace {

// A camera at the origin looking down +z on a 1280 x 720 screen with a 60 degree field of view.
struct CameraFixture : ::testing::Test {
    World world;
    Camera& camera = world.CreateObject("cam").AddComponent<Camera>();
    // About 0.577, so at depth 10 the view reaches 5.77 up and, times 16/9, 10.26 to the side.
    const float edge = std::tan(glm::radians(30.0f));  // half-height of the view at distance 1
};

// x and y are pixels and may be off by a hundredth; z is a distance in world units and is held to
// a tighter limit.
void ExpectNear(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-2f);
    EXPECT_NEAR(got.y, want.y, 1e-2f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(CameraFixture, WorldToScreenGivesPixelsAndDepth) {
    const float aspect = 1280.0f / 720.0f;
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    // For the lower right quarter, half the half-width gives 640 + 320 = 960, and half the
    // half-height downwards gives 360 - 180 = 180.
    const Case cases[] = {
        {{0, 0, 10}, {640, 360, 10}},                          // straight ahead
        {{0, 10 * edge, 10}, {640, 720, 10}},                  // top edge
        {{-10 * edge * aspect, 0, 10}, {0, 360, 10}},          // left edge
        {{5 * edge * aspect, -5 * edge, 10}, {960, 180, 10}},  // lower right quarter
        {{0, 0, -5}, {640, 360, -5}},                          // behind: negative depth
    };
    for (const Case& c : cases) ExpectNear(camera.WorldToScreenPoint(c.world), c.screen);
}

TEST_F(CameraFixture, FollowsItsTransformAndTheScreenSize) {
    camera.transform().SetPosition({1, 2, 3});
    camera.transform().SetEulerAngles({0, 90, 0});  // now looking down +x
    world.Local<RenderSystem>().SetScreenSize(800, 600);
    // The point lies 10 units along +x from the camera at x = 1, so it lands in the middle of the
    // 800 x 600 screen.
    ExpectNear(camera.WorldToScreenPoint({11, 2, 3}), {400, 300, 10});
    ExpectNear(camera.WorldToScreenPoint({-9, 2, 3}), {400, 300, -10});
}

TEST_F(CameraFixture, RenderTextureSetsTheTargetSize) {
    camera.SetTargetTexture(std::make_shared<RenderTexture>(256, 128));
    EXPECT_EQ(camera.pixelWidth(), 256);
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
    ExpectNear(camera.WorldToScreenPoint({0, 0, 4}), {128, 64, 4});
    // A set aspect overrides the 256 / 128 = 2 of the texture until it is reset.
    camera.SetAspect(1.0f);
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
}

TEST_F(CameraFixture, ScreenToWorldInvertsWorldToScreen) {
    camera.transform().SetPosition({3, 1, -2});
    camera.transform().SetEulerAngles({20, 45, 0});
    const Vector3 point(4.0f, 2.5f, 6.0f);
    const Vector3 screen = camera.WorldToScreenPoint(point);
    const Vector3 back = camera.ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::distance(back, point), 0.0f, 1e-3f);

    const CameraRay ray = camera.ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // A dot product of 1 between unit vectors means the ray points straight at the original point,
    // wherever on that line its origin lies.
    EXPECT_NEAR(glm::dot(ray.direction, glm::normalize(point - ray.origin)), 1.0f, 1e-4f);
}

TEST_F(CameraFixture, SettingsStayInRange) {
    camera.SetFieldOfView(500.0f);
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 179.0f);
    // Both planes are negative and in the wrong order; the camera must still end up with 0 < near
    // < far.
    camera.SetClipPlanes(-1.0f, -5.0f);
    EXPECT_GT(camera.nearClipPlane(), 0.0f);
    EXPECT_GT(camera.farClipPlane(), camera.nearClipPlane());
    world.Local<RenderSystem>().SetScreenSize(0, -3);
    EXPECT_EQ(camera.pixelWidth(), 1);
    EXPECT_EQ(camera.pixelHeight(), 1);
}

TEST_F(CameraFixture, MainIsTheFirstLiveTaggedCamera) {
    // Camera::main() takes no world, so it needs a current one to search.
    World::Scope scope(world);
    EXPECT_EQ(Camera::main(), nullptr);  // not tagged
    GameObject& first = world.CreateObject("first");
    first.SetTag("MainCamera");
    Camera& a = first.AddComponent<Camera>();
    GameObject& second = world.CreateObject("second");
    second.SetTag("MainCamera");
    Camera& b = second.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &a);
    a.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &b);
    world.DestroyImmediate(second);
    // The first camera is still disabled and the second destroyed, so no tagged camera is left.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraFixture, CamerasDrawInDepthOrder) {
    Camera& front = world.CreateObject("front").AddComponent<Camera>();
    Camera& back = world.CreateObject("back").AddComponent<Camera>();
    front.SetDepth(5.0f);
    back.SetDepth(-1.0f);
    EXPECT_EQ(world.Local<RenderSystem>().cameras(), (std::vector<Camera*>{&back, &camera, &front}));
}

}  // namespace
}  // namespace Engine
