/*
 * Loads the scenes "Room" and "Main" into a fresh world and checks what is left afterwards: the
 * building, the hooks that ran, the object count and the logged errors. The fixture registers both
 * scenes first, so a test adds its hooks or changes the building file and only then calls
 * LoadScene, which does the work. Two shorter checks cover the layer names known to physics and
 * the folder that ZUZID_ASSETS selects.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/AssetPaths.h"
#include "content/GameLayers.h"
#include "content/MainScene.h"
#include "content/RoomScene.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/common/LogCapture.h"

namespace {

class RoomSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRoomScene(world);
        RegisterMainScene(world);
    }
    RoomScene& room() { return world.Local<RoomScene>(); }

    Engine::World world;
    // Built from the world's log, so it must stay declared after the world; it is then also
    // destroyed before it.
    TestSupport::LogCapture log{world.log()};
    std::vector<std::string> errors() const { return log.TextsAt(Engine::LogLevel::Error); }
};

TEST_F(RoomSceneTest, BuildsTheBuildingThenRunsTheHooksInOrder) {
    std::vector<std::string> calls;
    room().AddHook([&](Engine::World& w, Building& b) {
        calls.push_back("match " + std::to_string(b.SpawnPoints.size()));
        // The object made here is what the second hook looks for, which proves the order of the
        // two.
        w.CreateObject("ZuzidUrozManager");
    });
    room().AddHook([&](Engine::World& w, Building&) {
        calls.push_back(w.Find("ZuzidUrozManager") ? "window after match" : "window alone");
    });
    ASSERT_TRUE(world.LoadScene("Room"));
    EXPECT_EQ(world.activeScene(), "Room");
    EXPECT_EQ(calls, (std::vector<std::string>{"match 5", "window after match"}));
    EXPECT_TRUE(room().building().root);
    EXPECT_NE(world.Find("Building"), nullptr);
    EXPECT_NE(world.FindWithTag("MainGate"), nullptr);
    EXPECT_TRUE(errors().empty());
}

TEST_F(RoomSceneTest, ReloadingReplacesTheBuildingAndMainClearsIt) {
    ASSERT_TRUE(world.LoadScene("Room"));
    const std::size_t objects = world.objectCount();
    // A Ref can still be asked after its object is gone: it turns false once the second load has
    // destroyed the first building.
    const Engine::Ref<Engine::GameObject> first = room().building().root;
    ASSERT_TRUE(world.LoadScene("Room"));
    EXPECT_FALSE(first);
    EXPECT_TRUE(room().building().root);
    EXPECT_EQ(world.objectCount(), objects);

    int mainHooks = 0;
    world.Local<MainScene>().AddHook([&](Engine::World&) { ++mainHooks; });
    ASSERT_TRUE(world.LoadScene("Main"));
    EXPECT_EQ(mainHooks, 1);
    EXPECT_FALSE(room().building().root);
    EXPECT_EQ(world.Find("Building"), nullptr);
}

TEST_F(RoomSceneTest, BadDataLeavesTheSceneEmptyWithAnErrorAndRunsNoHook) {
    const std::string missing = "/nonexistent/building/room.json";
    room().SetBuildingFile(missing);
    bool hooked = false;
    room().AddHook([&](Engine::World&, Building&) { hooked = true; });
    // The load still returns true for a missing file; only the error line and the empty scene tell
    // of the failure.
    ASSERT_TRUE(world.LoadScene("Room"));
    EXPECT_FALSE(hooked);
    EXPECT_FALSE(room().building().root);
    EXPECT_EQ(world.objectCount(), 0u);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "scene 'Room' left empty: " + missing + ": file not found");
}

TEST_F(RoomSceneTest, NamesTheGameLayers) {
    auto& physics = world.Local<Engine::PhysicsWorld>();
    EXPECT_EQ(physics.LayerFromName("Player"), GameLayers::kPlayer);
    EXPECT_EQ(physics.LayerFromName("PlayerIgnore"), GameLayers::kPlayerIgnore);
    EXPECT_EQ(physics.LayerFromName("Ghost"), GameLayers::kGhost);
    EXPECT_EQ(physics.LayerFromName("PlayerHand"), GameLayers::kPlayerHand);
    EXPECT_EQ(physics.LayerFromName("GhostHand"), GameLayers::kGhostHand);
    EXPECT_EQ(Engine::LayerBit(GameLayers::kGhost), 0x1000u);
}

TEST(AssetPaths, TheEnvironmentOverridesTheBuiltInFolder) {
    const char* before = std::getenv("ZUZID_ASSETS");
    // Copied, because a later setenv may invalidate the text getenv points to; from here on the
    // pointer is only tested for null.
    const std::string saved = before ? before : "";
    setenv("ZUZID_ASSETS", "/tmp/other-assets", 1);
    EXPECT_EQ(AssetsDirectory(), "/tmp/other-assets");
    EXPECT_EQ(BuildingDataFile(), "/tmp/other-assets/building/room.json");
    setenv("ZUZID_ASSETS", "", 1);  // empty counts as unset: the source tree's folder
    EXPECT_TRUE(std::filesystem::is_regular_file(BuildingDataFile()));
    // A variable that was unset is removed again, not left behind as an empty one.
    if (before)
        setenv("ZUZID_ASSETS", saved.c_str(), 1);
    else
        unsetenv("ZUZID_ASSETS");
}

}  // namespace
