#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/WallPlan.h"
#include "navigation/NavigationMesh.h"
#include "platform/core/World.h"
#include "tests/content/BuildingFixture.h"
#include "tests/support/common/LogCapture.h"

namespace {

using ContentTesting::RealLayout;
using Corners = std::vector<NavigationMesh::Corner>;

Engine::Vector3 At(float x, float z) { return {x, 0.0f, z}; }

// One mesh of the real building for the whole program: it takes a tenth of a second to build.
const NavigationMesh& RealMesh() {
    static const NavigationMesh mesh(RealLayout());
    return mesh;
}

FloorRect Around(const FloorPoint& p, float halfX, float halfZ) {
    return {{p.x - halfX, p.z - halfZ}, {p.x + halfX, p.z + halfZ}};
}

// The layout's solid footprints, worked out here from the layout itself: the wall runs between the
// openings and the furniture.
std::vector<FloorRect> Solids(const BuildingLayout& layout) {
    std::vector<FloorRect> solids;
    for (const WallRun& run : PlanWalls(layout).runs) solids.push_back(run.box);
    for (const LayoutBlock& block : layout.furniture) solids.push_back(block.rect);
    return solids;
}

// The gap each door leaves in its wall, by index of BuildingLayout::openings (empty for the others).
std::vector<std::optional<FloorRect>> DoorGaps(const BuildingLayout& layout) {
    const WallPlan plan = PlanWalls(layout);
    std::vector<std::optional<FloorRect>> gaps(layout.openings.size());
    for (std::size_t i = 0; i < layout.openings.size(); ++i) {
        const LayoutOpening& o = layout.openings[i];
        if (o.kind != OpeningKind::Door) continue;
        const float along = o.width / 2.0f;
        const float across = layout.wallThickness / 2.0f;
        gaps[i] = plan.seats[i].alongX ? Around(o.at, along, across) : Around(o.at, across, along);
    }
    return gaps;
}

// Points every 2 cm from a to b, both ends included.
std::vector<FloorPoint> Samples(const Engine::Vector3& a, const Engine::Vector3& b) {
    const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 0.02f));
    std::vector<FloorPoint> points;
    for (int i = 0; i <= steps; ++i) {
        const Engine::Vector3 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
        points.push_back({p.x, p.z});
    }
    return points;
}

bool Meets(const Engine::Vector3& a, const Engine::Vector3& b, const FloorRect& r) {
    for (const FloorPoint& p : Samples(a, b))
        if (r.Contains(p)) return true;
    return false;
}

std::vector<std::string> DoorNames(const Corners& path) {
    std::vector<std::string> names;
    for (const NavigationMesh::Corner& c : path)
        if (c.door >= 0) names.push_back(RealLayout().openings.at(static_cast<std::size_t>(c.door)).name);
    return names;
}

// What every path must be: from `from` to `to` (each within the reach of an end), on the floor, never
// through a wall or a piece of furniture, and each leg naming the one door it passes, if any.
void ExpectSoundPath(const Corners& path, const Engine::Vector3& from, const Engine::Vector3& to) {
    ASSERT_GE(path.size(), 2u);
    EXPECT_LE(glm::length(path.front().position - from), 1.0f);
    EXPECT_LE(glm::length(path.back().position - to), 1.0f);
    EXPECT_EQ(path.back().door, -1);
    const std::vector<FloorRect> solids = Solids(RealLayout());
    const std::vector<std::optional<FloorRect>> gaps = DoorGaps(RealLayout());
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Engine::Vector3& a = path[i].position;
        const Engine::Vector3& b = path[i + 1].position;
        EXPECT_EQ(a.y, 0.0f);
        for (const FloorRect& solid : solids)
            EXPECT_FALSE(Meets(a, b, solid)) << "leg " << i << " from (" << a.x << ", " << a.z << ") to (" << b.x
                                             << ", " << b.z << ") meets a solid at (" << solid.min.x << ", "
                                             << solid.min.z << ")";
        std::vector<int> passed;
        for (std::size_t d = 0; d < gaps.size(); ++d)
            if (gaps[d] && Meets(a, b, *gaps[d])) passed.push_back(static_cast<int>(d));
        EXPECT_LE(passed.size(), 1u) << "leg " << i;
        EXPECT_EQ(path[i].door, passed.empty() ? -1 : passed.front()) << "leg " << i;
    }
}

struct PathCase {
    const char* name;
    FloorPoint from;
    FloorPoint to;
    std::vector<std::string> doors;  // in the order passed
};

class RealBuildingPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(RealBuildingPath, GoesThroughTheOpeningsAndNamesEachDoor) {
    const PathCase& c = GetParam();
    const Engine::Vector3 from = At(c.from.x, c.from.z);
    const Engine::Vector3 to = At(c.to.x, c.to.z);
    const Corners path = RealMesh().FindPath(from, to);
    ExpectSoundPath(path, from, to);
    EXPECT_EQ(DoorNames(path), c.doors);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, RealBuildingPath,
    ::testing::Values(
        PathCase{"HallToChapelByTheArches", {0, -14}, {0, 3}, {}},
        PathCase{"KitchenToDiningHall", {10, 2}, {22, 2}, {"Door_KitchenDining"}},
        PathCase{"LibraryToSecurityOffice", {-25, -2}, {-10, 2}, {"Door_LibrarySecurity"}},
        PathCase{"StaffRoomToInfirmary", {-13, -16}, {13, -16}, {"Door_StaffRoom", "Door_Infirmary"}},
        PathCase{"DormitoryWestToArchive", {-23, 16}, {6, 16}, {"Door_DormitoryWest", "Door_Archive"}},
        // One straight leg would pass both dining hall doors: it gets a corner between them.
        PathCase{"SouthCorridorToNorthThroughTheDiningHall", {22, -6}, {22, 10}, {"Door_DiningSouth", "Door_DiningNorth"}},
        PathCase{"ClassroomToDormitoryEast", {-24, -14}, {21, 16}, {"Door_ClassroomWest", "Door_DormitoryEast"}},
        PathCase{"AcrossTheLibraryShelves", {-23, 0}, {-23, 6}, {}},
        PathCase{"WithinTheCellar", {-12, 15}, {-12, 17}, {}},
        PathCase{"SpawnToTheMainGate", {-24, -14}, {0, -18.5f}, {"Door_ClassroomWest"}}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(NavigationMesh, FurnitureInTheWayIsWalkedRound) {
    const NavigationMesh& mesh = RealMesh();
    // The library's shelves stand between these two points.
    EXPECT_FALSE(mesh.Walkable(At(-23, 0), At(-23, 6)));
    EXPECT_GT(mesh.FindPath(At(-23, 0), At(-23, 6)).size(), 2u);
    // The boiler fills the spot: nothing walkable within reach of its middle.
    EXPECT_FALSE(mesh.Nearest(At(20.5f, -18.5f), 1.0f));
    EXPECT_TRUE(mesh.FindPath(At(24, -14), At(20.5f, -18.5f)).empty());
}

struct WalkCase {
    const char* name;
    FloorPoint from;
    FloorPoint to;
    bool walkable;
};

class RealBuildingWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(RealBuildingWalk, FollowsTheFloor) {
    const WalkCase& c = GetParam();
    EXPECT_EQ(RealMesh().Walkable(At(c.from.x, c.from.z), At(c.to.x, c.to.z)), c.walkable);
}

INSTANTIATE_TEST_SUITE_P(
    Legs, RealBuildingWalk,
    ::testing::Values(WalkCase{"AlongTheSouthCorridor", {-25, -6}, {25, -6}, true},
                      WalkCase{"ThroughTheHallArch", {0, -12}, {0, -6}, true},
                      WalkCase{"ThroughAClosedDoor", {13, -12}, {13, -6}, true},
                      WalkCase{"ThroughAWall", {4, -12}, {4, -6}, false},
                      WalkCase{"IntoTheCellar", {-12, 10}, {-12, 16}, false},
                      WalkCase{"OutOfTheBuilding", {0, -18}, {0, -25}, false}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST(NavigationMesh, UnreachableAndOffMeshEndsGiveNoPath) {
    const NavigationMesh& mesh = RealMesh();
    EXPECT_TRUE(mesh.FindPath(At(-12, 16), At(0, -14)).empty()) << "the cellar has no door";
    EXPECT_TRUE(mesh.FindPath(At(-12, 16), At(-4, 16)).empty()) << "nor has the sealed ward";
    EXPECT_TRUE(mesh.FindPath(At(0, -14), At(0, -30)).empty()) << "outside the building";
    EXPECT_TRUE(mesh.FindPath(At(45, 0), At(0, -14)).empty()) << "outside the building";
    EXPECT_FALSE(mesh.Nearest(At(0, -30)));
    // Near a wall, the nearest walkable point keeps the body's clearance from it.
    const std::optional<Engine::Vector3> nearWall = mesh.Nearest(At(4, -8.1f));
    ASSERT_TRUE(nearWall);
    EXPECT_GE(std::abs(nearWall->z + 8.0f), 0.15f + 0.35f);
}

// Every spot a character or a prop is put on can be reached: the cellar's and the ward's within
// their own rooms, the rest from the first spawn point.
TEST(NavigationMesh, EverySpotOfTheBuildingIsOnTheMesh) {
    const BuildingLayout& layout = RealLayout();
    const NavigationMesh& mesh = RealMesh();
    const Engine::Vector3 spawn = At(layout.spawnPoints.front().at.x, layout.spawnPoints.front().at.z);
    for (const auto* spots : {&layout.spawnPoints, &layout.propPoints, &layout.windChimePoints}) {
        for (const LayoutSpot& s : *spots) {
            const Engine::Vector3 spot = At(s.at.x, s.at.z);
            EXPECT_TRUE(mesh.Nearest(spot, 0.5f)) << s.at.x << ", " << s.at.z;
            EXPECT_FALSE(mesh.FindPath(spawn, spot).empty()) << s.at.x << ", " << s.at.z;
        }
    }
    for (const auto* spots : {&layout.waitingRooms, &layout.ghostJailPoints})
        for (const LayoutSpot& s : *spots) {
            const Engine::Vector3 spot = At(s.at.x, s.at.z);
            EXPECT_TRUE(mesh.Nearest(spot, 0.1f)) << s.at.x << ", " << s.at.z;
            EXPECT_FALSE(mesh.FindPath(spot, At(spots->front().at.x, spots->front().at.z)).empty());
            EXPECT_TRUE(mesh.FindPath(spot, spawn).empty()) << "locked in";
        }
}

// Wherever the mesh says a body may stand, the placed building's colliders leave it room, except next
// to a door, whose closed leaf fills the gap until it is opened.
TEST(NavigationMesh, AgreesWithThePlacedBuildingsColliders) {
    constexpr float kBody = 0.34f;  // just inside the character's radius
    constexpr float kNear = kBody + 0.05f;
    const BuildingLayout& layout = RealLayout();
    Engine::World world;
    ASSERT_TRUE(BuildBuilding(world, layout).root);
    Engine::PhysicsWorld& physics = world.Local<Engine::PhysicsWorld>();
    std::vector<FloorRect> nearDoors;
    for (const auto& gap : DoorGaps(layout))
        if (gap) nearDoors.push_back({{gap->min.x - kNear, gap->min.z - kNear}, {gap->max.x + kNear, gap->max.z + kNear}});
    int onMesh = 0;
    for (float x = layout.bounds.min.x; x <= layout.bounds.max.x; x += 0.25f)
        for (float z = layout.bounds.min.z; z <= layout.bounds.max.z; z += 0.25f) {
            if (!RealMesh().Nearest(At(x, z), 0.01f)) continue;
            ++onMesh;
            bool byDoor = false;
            for (const FloorRect& r : nearDoors) byDoor = byDoor || r.Contains({x, z});
            if (byDoor) continue;
            // The sphere reaches from above the floor to above the lowest piece of furniture.
            EXPECT_TRUE(physics.OverlapSphere({x, 0.5f, z}, kBody, Engine::kAllLayers, Engine::TriggerQuery::Ignore)
                            .empty())
                << x << ", " << z;
        }
    EXPECT_GT(onMesh, 10000);
}

TEST(NavigationMesh, TheSameLayoutGivesTheSamePathsByteForByte) {
    const NavigationMesh again(RealLayout());
    const Engine::Vector3 ends[] = {At(-24, -14), At(21, 16), At(22, -6), At(22, 10), At(-23, 0), At(-23, 6),
                                    At(10, 2),    At(-10, 2), At(0, -18.5f)};
    for (const Engine::Vector3& a : ends)
        for (const Engine::Vector3& b : ends) {
            const Corners first = RealMesh().FindPath(a, b);
            const Corners second = again.FindPath(a, b);
            ASSERT_EQ(first.size(), second.size());
            for (std::size_t i = 0; i < first.size(); ++i) {
                EXPECT_EQ(std::memcmp(&first[i].position, &second[i].position, sizeof(Engine::Vector3)), 0);
                EXPECT_EQ(first[i].door, second[i].door);
            }
        }
}

TEST(NavigationMesh, ALayoutWhoseWallsDoNotFitGivesAnEmptyMeshAndALogLine) {
    BuildingLayout layout;
    layout.name = "Broken";
    layout.bounds = {{0, 0}, {10, 10}};
    layout.areas.push_back({.name = "Room", .rect = layout.bounds});
    layout.walls.push_back({.name = "Slanted", .from = {0, 0}, .to = {10, 10}});
    Engine::World world;
    TestSupport::LogCapture log(world.log());
    const Engine::World::Scope scope(world);
    const NavigationMesh mesh(layout);
    EXPECT_TRUE(log.Contains("navigation mesh of 'Broken' not built", Engine::LogLevel::Error));
    EXPECT_FALSE(mesh.Nearest(At(5, 5)));
    EXPECT_TRUE(mesh.FindPath(At(2, 2), At(8, 8)).empty());
    EXPECT_FALSE(mesh.Walkable(At(2, 2), At(8, 8)));
}

}  // namespace
