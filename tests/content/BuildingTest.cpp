/*
 * Builds the real building in a new world for each test and checks that it can be played in: spots
 * are clear and reachable, shut rooms stay shut, and doors, gate, cameras, lamps and sound zones
 * are wired as the game needs. Much of this is measured by probing the physics with rays, boxes
 * and a walk over a half-metre grid, then comparing the answers with the layout. Doors are opened
 * either by switching off their solid collider, which acts at once, or through the animator, which
 * needs the world to be stepped. Neither is undone, since the world ends with its test.
 */
#include <cmath>
#include <string>

#include "BuildingFixture.h"
#include "content/DoorSwing.h"
#include "content/WallPlan.h"
#include "platform/animation/Animator.h"
#include "platform/kits/minimap/MiniMapPlan.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

namespace ContentTesting {
namespace {

using Engine::Collider;
using Engine::GameObject;
using Engine::Ref;
using Engine::Vector3;
using Spots = std::vector<Ref<GameObject>>;

float Distance(const FloorPoint& a, const FloorPoint& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Looks at the tag of the object that owns each collider. An empty list gives false.
bool HasTag(const std::vector<Collider*>& colliders, std::string_view tag) {
    for (const Collider* c : colliders)
        if (c->gameObject().CompareTag(tag)) return true;
    return false;
}

// Relies on the first collider being the solid one and the second the trigger, which the door test
// below holds. The gaps clear without a step of the world, but the leaves do not swing.
void OpenEveryDoor(Building& building) {
    for (const PlacedDoor& d : building.doors) d.door->GetComponent<Collider>()->SetEnabled(false);
}

TEST_F(BuildingTest, SpotListsHoldWhatAFullRoomNeeds) {
    EXPECT_GE(building.WaitingRooms.size(), 1u);
    EXPECT_GE(building.SpawnPoints.size(), 3u);  // three teams on three different spots
    EXPECT_GE(building.GhostJailPoints.size(), 1u);
    EXPECT_GE(building.PropPoints.size(), 10u);  // a key and three of each kind for fifteen players
    // The two lists run in parallel, and the loop below pairs them by index.
    EXPECT_EQ(building.PropPoints.size(), layout.propPoints.size());
    for (std::size_t i = 0; i < building.PropPoints.size(); ++i) {
        const GameObject& spot = *building.PropPoints[i];
        EXPECT_EQ(spot.transform().parent()->gameObject().name(), "PropPoints");
        // Angles that differ by whole turns count as equal. A spot that reads 270 for a layout yaw
        // of -90 gives 270 + 90 + 720 = 1080, which leaves 0. The 720 keeps the sum positive, as
        // fmod would otherwise return a negative rest.
        EXPECT_NEAR(std::fmod(spot.transform().eulerAngles().y - layout.propPoints[i].yaw + 720.0f, 360.0f),
                    0.0f, 0.01f)
            << spot.name();
    }
}

TEST_F(BuildingTest, SpawnPointsLieAtLeastFifteenMetresApart) {
    const Spots& spawns = building.SpawnPoints;
    // Starting j after i compares each pair once and never a spot with itself.
    for (std::size_t i = 0; i < spawns.size(); ++i)
        for (std::size_t j = i + 1; j < spawns.size(); ++j)
            EXPECT_GE(Distance(FloorOf(spawns[i]), FloorOf(spawns[j])), 15.0f)
                << spawns[i]->name() << " and " << spawns[j]->name();
}

// Waiting, spawn and jail spots get a random offset of -2..2 in x and -2..1 in z: the whole patch,
// widened by a body's radius, must be clear. Props stand exactly on their spot.
TEST_F(BuildingTest, EverySpotStandsOnAFloorClearOfWalls) {
    struct List {
        const char* name;
        const Spots* spots;
        float halfX, halfZ, shiftZ;
    };
    // The offsets span 4 in x and 3 in z, so the half sizes are 2 and 1.5, each widened by a
    // radius of 0.4 to 2.4 and 1.9. The z range -2..1 is centred on -0.5, hence the shift.
    const List lists[] = {
        {"WaitingRooms", &building.WaitingRooms, 2.4f, 1.9f, -0.5f},
        {"SpawnPoints", &building.SpawnPoints, 2.4f, 1.9f, -0.5f},
        {"GhostJailPoints", &building.GhostJailPoints, 2.4f, 1.9f, -0.5f},
        {"PropPoints", &building.PropPoints, 0.3f, 0.3f, 0.0f},
        {"WindChimePoints", &building.WindChimePoints, 0.3f, 0.3f, 0.0f},
    };
    for (const List& list : lists)
        for (const Ref<GameObject>& spot : *list.spots) {
            SCOPED_TRACE(std::string(list.name) + " " + spot->name());
            const FloorPoint p = FloorOf(spot);
            EXPECT_NE(AreaAt(p), nullptr);
            // The probe spans heights 0.1 to 1.9 and ignores triggers, so a door's or console's
            // zone does not count as an obstacle.
            EXPECT_TRUE(Free(physics(), p.x, p.z + list.shiftZ, list.halfX, list.halfZ));
        }
}

TEST_F(BuildingTest, WaitingRoomsAndJailAreShutEvenWithEveryDoorOpen) {
    OpenEveryDoor(building);
    const Spots* lists[] = {&building.WaitingRooms, &building.GhostJailPoints};
    for (const Spots* list : lists)
        for (const Ref<GameObject>& spot : *list) {
            SCOPED_TRACE(spot->name());
            const FloorPoint p = FloorOf(spot);
            const LayoutArea* room = AreaAt(p);
            // The room is read through this pointer below, so a spot outside every area has to end
            // the test here.
            ASSERT_NE(room, nullptr);
            // The diagonal is the longest straight line that fits in the room. A ray that hits
            // something farther away than this must have left through a gap.
            const float size = Distance(room->rect.min, room->rect.max);
            for (int i = 0; i < 16; ++i) {
                // Sixteen steps of pi/8, or 22.5 degrees, make a full turn, starting along +z
                // because x takes the sine and z the cosine.
                const float a = static_cast<float>(i) * 3.14159265f / 8.0f;
                const auto hit = physics().Raycast({p.x, 1.0f, p.z}, {std::sin(a), 0.0f, std::cos(a)}, 100.0f,
                                                   Engine::kAllLayers, Engine::TriggerQuery::Ignore);
                ASSERT_TRUE(hit) << "ray " << i << " leaves " << room->name;
                EXPECT_LE(hit->distance, size) << "ray " << i;
            }
            // A walker finds no gap in any direction either.
            for (const FloorPoint& cell : FloorWalker(physics(), layout.bounds).Reach(p))
                ASSERT_TRUE(room->rect.Contains(cell))
                    << "walked out of " << room->name << " to " << cell.x << ", " << cell.z;
        }
}

TEST_F(BuildingTest, NoHumanSpotLiesInTheWaitingRoomOrJail) {
    // Two spots in one room list that room twice, which only repeats a check.
    std::vector<const LayoutArea*> shut;
    for (const Spots* list : {&building.WaitingRooms, &building.GhostJailPoints})
        for (const Ref<GameObject>& spot : *list) shut.push_back(AreaAt(FloorOf(spot)));
    for (const Spots* list : {&building.SpawnPoints, &building.PropPoints, &building.WindChimePoints})
        for (const Ref<GameObject>& spot : *list)
            for (const LayoutArea* room : shut)
                EXPECT_FALSE(room->rect.Contains(FloorOf(spot))) << spot->name();
}

TEST_F(BuildingTest, WithDoorsOpenEverySpawnReachesEveryPropConsoleAndTheGate) {
    OpenEveryDoor(building);
    FloorWalker walker(physics(), layout.bounds);
    // One walk is enough for every spawn: a step between two free cells works in both directions,
    // so spots reached from the first spawn can also reach each other.
    const std::vector<FloorPoint> reached = walker.Reach(FloorOf(building.SpawnPoints.front()));
    auto reachable = [&](const FloorPoint& target) {
        // A target seldom lies on a cell's centre, so a reached centre within one cell in both x
        // and z will do. A target at 1.0 from the edge of the bounds lies between the centres at
        // 0.75 and 1.25.
        for (const FloorPoint& cell : reached)
            if (std::abs(cell.x - target.x) <= 0.5f && std::abs(cell.z - target.z) <= 0.5f) return true;
        return false;
    };
    for (const Spots* list : {&building.SpawnPoints, &building.PropPoints, &building.WindChimePoints})
        for (const Ref<GameObject>& spot : *list) EXPECT_TRUE(reachable(FloorOf(spot))) << spot->name();
    for (const PlacedConsole& c : building.consoles) {
        // A person at a console stands 1.2 m from it on its local -z side. The point is taken
        // through the transform so that it follows the console's rotation.
        const Vector3 stand = c.zone->transform().TransformPoint({0.0f, 0.0f, -1.2f});
        EXPECT_TRUE(reachable({stand.x, stand.z})) << c.zone->name();
    }
    // The gate's +z points into the building, so this is 1.5 m inside it.
    const Vector3 gate = building.mainGate->transform().TransformPoint({0.0f, 0.0f, 1.5f});
    EXPECT_TRUE(reachable({gate.x, gate.z}));
    for (const FloorPoint& cell : reached) ASSERT_TRUE(layout.bounds.Contains(cell));
}

TEST_F(BuildingTest, ClosedDoorsShutTheRoomsBehindThem) {
    const LayoutArea& classroom = Area("ClassroomWest");
    // A fixed point in the real layout. The assertion after it catches a classroom that has moved,
    // which would otherwise make the walk start in another room.
    const FloorPoint inside{-24.0f, -14.0f};
    ASSERT_TRUE(classroom.rect.Contains(inside));
    for (const FloorPoint& cell : FloorWalker(physics(), layout.bounds).Reach(inside))
        ASSERT_TRUE(classroom.rect.Contains(cell)) << cell.x << ", " << cell.z;
}

TEST_F(BuildingTest, MainGateZoneAnswersTheKeyCheckOnlyInsideTheGate) {
    ASSERT_TRUE(building.mainGate);
    EXPECT_EQ(building.mainGate->tag(), "MainGate");
    // Finding the same object by tag shows that no other object answers to the gate's tag first.
    EXPECT_EQ(world.FindWithTag("MainGate"), building.mainGate.Get());
    struct Case {
        const char* where;
        Vector3 local;  // in the gate's frame, +z toward the inside
        bool atGate;
    };
    // The probe below is a box of half size 0.1. At z = 2.8 it spans 2.7 to 2.9 and must still
    // touch the zone, while at 4.0 it starts at 3.9 and must miss it.
    const Case cases[] = {
        {"just inside", {0.0f, 0.0f, 0.5f}, true},
        {"at the zone's inner edge", {1.5f, 0.0f, 2.8f}, true},
        {"deeper in the hall", {0.0f, 0.0f, 4.0f}, false},
        {"outside the building", {0.0f, 0.0f, -1.0f}, false},
    };
    for (const Case& c : cases) {
        const Vector3 at = building.mainGate->transform().TransformPoint(c.local);
        // Triggers are not ignored in this query. The zone could not be found otherwise.
        const auto hits = physics().OverlapBox(at, Vector3(0.1f));  // the key's own check: all layers
        EXPECT_EQ(HasTag(hits, "MainGate"), c.atGate) << c.where;
    }
    // The gate itself stays shut: a ray from the hall out through it stops at the leaves.
    const Vector3 from = building.mainGate->transform().TransformPoint({0.0f, 1.0f, 2.0f});
    // Forward leads into the hall, so it is negated to look out.
    const Vector3 out = building.mainGate->transform().forward() * -1.0f;
    // With triggers ignored, the gate's own zone cannot be the first hit.
    const auto hit = physics().Raycast(from, out, 10.0f, Engine::kAllLayers, Engine::TriggerQuery::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "GateLeaves");
}

TEST_F(BuildingTest, DoorsBlockWithTheirFirstColliderAndReachBothSides) {
    std::size_t doors = 0;
    // Adds one for each opening of kind Door. Open doorways and the main gate get no entry in the
    // list of placed doors.
    for (const LayoutOpening& o : layout.openings) doors += o.kind == OpeningKind::Door;
    ASSERT_EQ(building.doors.size(), doors);
    for (const PlacedDoor& d : building.doors) {
        SCOPED_TRACE(d.door->name());
        // The order of the two is part of the contract: code that asks for a single collider, as
        // OpenEveryDoor does, must get the solid one.
        const auto colliders = d.door->GetComponents<Collider>();
        ASSERT_EQ(colliders.size(), 2u);
        EXPECT_FALSE(colliders[0]->isTrigger());
        EXPECT_TRUE(colliders[1]->isTrigger());
        ASSERT_NE(d.door->GetComponent<Engine::Animator>(), nullptr);
        EXPECT_TRUE(d.door->GetComponent<Engine::Animator>()->HasParameter("IsOpen"));
        // The pivot is what turns, so the leaf has to hang below it to be carried along.
        EXPECT_TRUE(d.leaf->transform().IsChildOf(d.pivot->transform()));
        // The trigger has to reach a metre to either side, so that a door can be worked from both
        // rooms. It is matched by pointer, since a neighbouring zone may be hit as well.
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 at = d.door->transform().TransformPoint({0.0f, 0.0f, side * 1.0f});
            const auto hits = physics().OverlapBox(at, Vector3(0.1f));
            EXPECT_NE(std::find(hits.begin(), hits.end(), colliders[1]), hits.end()) << "side " << side;
        }
        // Closed, the door fills its gap; with its first collider off the gap is open.
        const Vector3 from = d.door->transform().TransformPoint({0.0f, 1.0f, -1.0f});
        const Vector3 through = d.door->transform().forward();
        // Cast anew on each call, because the same ray is needed before and after the collider
        // goes off. It starts 1 m before the door and ends 1 m behind it.
        auto ray = [&] {
            return physics().Raycast(from, through, 2.0f, Engine::kAllLayers, Engine::TriggerQuery::Ignore);
        };
        ASSERT_TRUE(ray());
        EXPECT_EQ(ray()->collider, colliders[0]);
        // A clear ray after this shows that nothing else, the leaf included, blocks the middle of
        // the gap.
        colliders[0]->SetEnabled(false);
        EXPECT_FALSE(ray());
    }
}

TEST_F(BuildingTest, DoorLeafFollowsTheAnimator) {
    const PlacedDoor& d = building.doors.front();
    auto* animator = d.door->GetComponent<Engine::Animator>();
    auto* swing = d.door->GetComponent<DoorSwing>();
    ASSERT_TRUE(animator && swing);
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
    };
    steps(2);
    EXPECT_TRUE(animator->IsInState("Closed"));
    EXPECT_EQ(swing->yaw(), 0.0f);
    // Ten steps are a sixth of a second, which must catch the leaf in mid swing. Absolute values
    // are compared because a door may open toward either sign.
    animator->SetBool("IsOpen", true);
    steps(10);
    EXPECT_GT(std::abs(swing->yaw()), 0.0f);
    EXPECT_LT(std::abs(swing->yaw()), std::abs(swing->openYaw()));
    steps(60);
    // Exact equality is meant: by 70 steps, about 1.17 seconds, the swing must land on its end
    // value and not just come near it.
    EXPECT_EQ(swing->yaw(), swing->openYaw());
    // The y part of a rotation about the vertical is the sine of half the yaw, about 0.707 for 90
    // degrees, so this checks both the amount and the direction.
    EXPECT_NEAR(d.pivot->transform().localRotation().y,
                Engine::EulerDegrees({0.0f, swing->openYaw(), 0.0f}).y, 1e-4f);
    animator->SetBool("IsOpen", false);
    steps(70);
    EXPECT_EQ(swing->yaw(), 0.0f);
}

// The minimaps' plan: a line along the middle of each wall run, the shut gate as wall, and each
// door's leaf across its gap, turning open with the door.
TEST_F(BuildingTest, TheMapPlanLiesOnTheWallsAndTurnsWithTheDoors) {
    const auto* plan = building.root->GetComponent<Engine::MiniMapPlan>();
    ASSERT_NE(plan, nullptr);
    const auto lines = plan->FloorAt({0.0f, 0.0f, 0.0f});
    // At ground level the query must return every line the plan holds, so no line belongs to
    // another height.
    ASSERT_EQ(lines.size(), plan->lines().size());
    const WallPlan walls = PlanWalls(layout);
    std::size_t wallLines = 0, doorLines = 0;
    for (const Engine::MiniMapSegment& line : lines) {
        const Vector3 middle = 0.5f * (line.from + line.to);
        if (line.kind == Engine::MiniMapLineKind::Door) {
            ++doorLines;
            continue;
        }
        ++wallLines;
        bool onWall = false;
        for (const WallRun& run : walls.runs) onWall = onWall || run.box.Contains({middle.x, middle.z});
        const Vector3 gate = building.mainGate->transform().position();
        // The gate's opening is cut out of the wall runs, so its line lies in none of them and is
        // known by its middle being at the gate.
        EXPECT_TRUE(onWall || glm::distance(middle, gate) < 1e-3f) << middle.x << ", " << middle.z;
    }
    EXPECT_EQ(wallLines, walls.runs.size() + 1);  // and the gate
    ASSERT_EQ(doorLines, building.doors.size());

    const PlacedDoor& d = building.doors.front();
    // Gives the first door line of a new query, so calling it again shows the door's present
    // angle. That it belongs to the first placed door is confirmed by the distance check on the
    // shut line. With no door line it returns a default segment.
    auto doorLine = [&] {
        for (const Engine::MiniMapSegment& line : plan->FloorAt({0.0f, 0.0f, 0.0f}))
            if (line.kind == Engine::MiniMapLineKind::Door) return line;
        return Engine::MiniMapSegment{};
    };
    const Engine::MiniMapSegment shut = doorLine();
    EXPECT_LT(glm::distance(0.5f * (shut.from + shut.to), d.door->transform().position()), 1e-3f);
    d.door->GetComponent<Engine::Animator>()->SetBool("IsOpen", true);
    // A second and a half, longer than the 70 steps in which the leaf test sees a door fully open.
    for (int i = 0; i < 90; ++i) world.Step(1.0f / 60.0f);
    const Engine::MiniMapSegment open = doorLine();
    EXPECT_LT(glm::distance(open.from, shut.from), 1e-3f);  // the hinge stays
    // The end moves along a chord of twice the leaf's length times the sine of half the angle. A 1
    // m leaf turned by 90 degrees moves its end by about 1.41 m.
    EXPECT_GT(glm::distance(open.to, shut.to), 1.0f);       // the leaf's end swung away
    // Half a metre above the walls the plan has nothing to show.
    EXPECT_TRUE(plan->FloorAt({0.0f, layout.wallHeight + 0.5f, 0.0f}).empty());
}

TEST_F(BuildingTest, ConsolesStartOnCamerasThatWatchTheirAreas) {
    ASSERT_EQ(building.cameras.size(), layout.cameras.size());
    ASSERT_FALSE(building.consoles.empty());
    for (const PlacedConsole& c : building.consoles) {
        SCOPED_TRACE(c.zone->name());
        // Camera numbers count from one, so the number of cameras is itself a valid value and zero
        // is not.
        EXPECT_GE(c.camera, 1);
        EXPECT_LE(c.camera, static_cast<int>(building.cameras.size()));
        const auto* zone = c.zone->GetComponent<Collider>();
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(zone->isTrigger());
    }
    ASSERT_TRUE(building.monitorScreen);
    // Loading by path must give the very texture the cameras draw into, or a screen that finds it
    // by path would show nothing of them.
    EXPECT_EQ(world.resources().Load<Engine::RenderTexture>("RenderTextures/MonitorScreen"),
              building.monitorScreen);
    for (std::size_t i = 0; i < building.cameras.size(); ++i) {
        const PlacedCamera& cam = building.cameras[i];
        SCOPED_TRACE(cam.camera->name());
        // A camera's number is its index plus one, so a console set to 1 shows the first entry.
        EXPECT_EQ(cam.number, static_cast<int>(i) + 1);
        EXPECT_FALSE(cam.camera->activeSelf());  // only the camera being watched is active
        EXPECT_EQ(cam.camera->transform().parent(), &cam.mount->transform());
        const auto* camera = cam.camera->GetComponent<Engine::Camera>();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->targetTexture(), building.monitorScreen);
        ASSERT_TRUE(cam.watchedArea->GetComponent<Collider>()->isTrigger());
        // Four metres ahead on the floor lies inside the area the camera watches.
        const Vector3 ahead = cam.camera->transform().position() + cam.camera->transform().forward() * 4.0f;
        // Height is dropped, so a downward tilt shortens the reach: at 30 degrees, 4 m along the
        // view is about 3.46 m across the floor.
        EXPECT_TRUE(layout.cameras[i].watched.Contains({ahead.x, ahead.z}));
        EXPECT_LT(ahead.y, cam.camera->transform().position().y);  // tilted down
    }
}

TEST_F(BuildingTest, FlickeringLampsHangNearTheFigure) {
    GameObject* figure = world.Find("HatMan");
    ASSERT_NE(figure, nullptr);
    int near = 0, always = 0;
    for (const PlacedLamp& l : building.lamps) {
        ASSERT_NE(l.lamp->GetComponent<Engine::Light>(), nullptr);
        // Adds one for each lamp that flickers all the time. These have no distance to keep from
        // the figure.
        always += l.flicker.kind == FlickerKind::Always;
        if (l.flicker.kind != FlickerKind::NearFigure) continue;
        ++near;
        const Vector3 d = l.lamp->transform().position() - figure->transform().position();
        EXPECT_GT(d.y, 0.0f) << l.lamp->name();  // above it by less than 3 and closer than 20
        EXPECT_LT(d.y, 3.0f) << l.lamp->name();
        // The squared distance is held against 20 squared, which spares the root. It includes the
        // height.
        EXPECT_LT(glm::dot(d, d), 400.0f) << l.lamp->name();
    }
    // Without this, a building with no lamp of that kind would pass, as the bounds above would
    // never be tried.
    EXPECT_GT(near, 0);
    EXPECT_GT(always, 0);
}

TEST_F(BuildingTest, SoundZonesAreTriggerZonesWithASound) {
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(building.soundZones.empty());
    for (const PlacedSoundZone& z : building.soundZones) {
        EXPECT_TRUE(z.zone->GetComponent<Collider>()->isTrigger()) << z.zone->name();
        EXPECT_FALSE(z.clip.empty());
        const auto* source = z.zone->GetComponent<Engine::AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_FALSE(source->isPlaying());  // it plays only while a ghost is inside
    }
}

}  // namespace
}  // namespace ContentTesting
