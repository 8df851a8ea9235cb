/*
 * Checks that renderers can share one material yet change their look separately, and that
 * materials refuse properties they were not created with. Calling material() gives a renderer its
 * own copy of the shared template, and from then on sharedMaterial() returns that copy. Writes
 * through material() therefore leave the template and the other renderers untouched.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/support/common/LogCapture.h"

namespace Engine {
namespace {

struct MaterialFixture : ::testing::Test {
    World world;
    TestSupport::LogCapture log{world.log()};
    std::vector<std::string> warnings() const { return log.TextsAt(LogLevel::Warning); }
    std::shared_ptr<Material> skin =
        std::make_shared<Material>(MaterialDesc{.name = "GhostSkin",
                                                .colors = {{"_Color", {0.5f, 0.5f, 0.5f, 1.0f}}},
                                                .floats = {{"_Glossiness", 0.2f}}});
    MaterialFixture() {
    }
};

TEST_F(MaterialFixture, FadingOneRendererLeavesTheOthers) {
    auto& a = world.CreateObject("a").AddComponent<SkinnedMeshRenderer>(Mesh::Capsule(), skin);
    auto& b = world.CreateObject("b").AddComponent<SkinnedMeshRenderer>(Mesh::Capsule(), skin);
    EXPECT_EQ(a.sharedMaterial(), skin);

    a.material().SetColor({0.5f, 0.5f, 0.5f, 0.0f});
    EXPECT_FLOAT_EQ(a.material().color().a, 0.0f);
    // This call makes a copy for b as well; its alpha of 1 shows that the template had not been
    // changed through a.
    EXPECT_FLOAT_EQ(b.material().color().a, 1.0f);
    EXPECT_FLOAT_EQ(skin->color().a, 1.0f);
    EXPECT_EQ(&a.material(), a.sharedMaterial().get());  // copied once, then kept
    EXPECT_EQ(a.material().name(), "GhostSkin (Instance)");
    EXPECT_NE(&a.material(), &b.material());
}

TEST_F(MaterialFixture, NewTemplateIsCopiedAgain) {
    auto& r = world.CreateObject("r").AddComponent<MeshRenderer>(Mesh::Box(), skin);
    r.material().SetColor({1, 0, 0, 1});
    auto other = std::make_shared<Material>("Wall", Color{});
    // Replaces the copy made above, so the next material() call must copy again. Without that, the
    // green would be written into the shared Wall material.
    r.SetSharedMaterial(other);
    r.material().SetColor({0, 1, 0, 1});
    EXPECT_EQ(other->color(), (Color{}));
    EXPECT_EQ(r.material().color(), (Color{0, 1, 0, 1}));
}

TEST_F(MaterialFixture, RendererWithoutMaterialHasAWhiteOneOfItsOwn) {
    auto& r = world.CreateObject("r").AddComponent<MeshRenderer>();
    EXPECT_TRUE(r.material().HasProperty("_Color"));
    EXPECT_EQ(r.material().color(), (Color{}));
    EXPECT_EQ(&r.material(), r.sharedMaterial().get());
}

TEST_F(MaterialFixture, MissingPropertiesAreRefusedWithALogLine) {
    World::Scope scope(world);  // the lines go to the current world's log
    Material plain(MaterialDesc{.name = "Unlit", .colors = {}, .floats = {}});
    EXPECT_FALSE(plain.HasProperty("_Color"));
    // A missing colour reads as all zeros, not as the default colour, and the read adds no line to
    // the log.
    EXPECT_EQ(plain.color(), (Color{0, 0, 0, 0}));
    plain.SetColor({1, 1, 1, 1});
    plain.SetFloat("_Glossiness", 1.0f);
    EXPECT_FALSE(plain.HasProperty("_Color"));
    EXPECT_EQ(plain.version(), 0u);
    // Three refused writes give three lines, the repeated one included; warnings are not merged.
    EXPECT_EQ(warnings(), (std::vector<std::string>{"material 'Unlit' has no property '_Color'",
                                                  "material 'Unlit' has no property '_Color'",
                                                  "material 'Unlit' has no property '_Glossiness'"}));
}

TEST_F(MaterialFixture, VersionCountsAcceptedWrites) {
    // The copy's count starts from zero, so the three writes below give exactly 3. Writing the
    // same colour again counts too: the version tells of writes, not of differences.
    Material m(*skin);
    m.SetColor({0, 0, 0, 1});
    m.SetColor({0, 0, 0, 1});
    m.SetFloat("_Glossiness", 0.9f);
    EXPECT_EQ(m.version(), 3u);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.9f);
    EXPECT_TRUE(m.HasProperty("_Glossiness"));
}

}  // namespace
}  // namespace Engine
