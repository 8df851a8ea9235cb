#include <gtest/gtest.h>

#include "match/BareMatchScene.h"
#include <string>
#include <vector>

#include "navigation/BareSceneLayout.h"
#include "navigation/NavigationMesh.h"
#include "platform/core/World.h"

namespace {

// Every spot the bare scene places, and its gate, can be walked to from every other in one leg.
void ExpectEverySpotReachable(const BareMatchSceneDesc& desc) {
    Engine::World world;
    BareMatchScene::Register(world, desc);
    world.LoadScene(BareMatchScene::SceneName);
    std::vector<Engine::Vector3> spots{world.Find("MainGate")->transform().position()};
    const std::pair<const char*, int> lists[] = {{"WaitingRoom", desc.waitingRooms},
                                                 {"SpawnPoint", desc.spawnPoints},
                                                 {"GhostJail", desc.jailPoints},
                                                 {"PropPoint", desc.propPoints}};
    for (const auto& [name, count] : lists)
        for (int i = 0; i < count; ++i) {
            const Engine::GameObject* spot = world.Find(name + std::to_string(i));
            ASSERT_NE(spot, nullptr) << name << i;
            spots.push_back(spot->transform().position());
        }

    const NavigationMesh mesh(BareSceneLayout(desc));
    ASSERT_TRUE(mesh.Nearest(spots.front(), 0.01f));
    for (const Engine::Vector3& spot : std::vector(spots.begin() + 1, spots.end())) {
        ASSERT_TRUE(mesh.Nearest(spot, 0.01f)) << spot.x << ", " << spot.z;
        EXPECT_TRUE(mesh.Walkable(spots.front(), spot));
        const auto path = mesh.FindPath(spots.front(), spot);
        ASSERT_EQ(path.size(), 2u);
        EXPECT_EQ(path.back().position, spot);
    }
}

TEST(BareSceneLayout, CoversEverySpotOfTheDefaultScene) { ExpectEverySpotReachable({}); }

TEST(BareSceneLayout, GrowsWithTheSpotsAScenePlaces) {
    ExpectEverySpotReachable({.waitingRooms = 4, .spawnPoints = 6, .jailPoints = 5, .propPoints = 20});
}

}  // namespace
