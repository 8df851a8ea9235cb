/*
 * Turns a building layout into objects of a world. The walls are planned first, and only a plan
 * that succeeds lets the Placer create anything; it makes the root and its map plan, then group
 * after group, with its methods reading the layout and plan and writing handles into one shared
 * Building result. Small helpers do the repeated work of placing a child and giving it a solid, a
 * trigger zone or a drawn box. Objects directly under a group take layout coordinates, while parts
 * of a gate, door, console or camera are placed in the frame of their own turned parent.
 */
#include "content/BuildingBuilder.h"

#include <cmath>
#include <string>

#include "content/BuildingDataError.h"
#include "content/DoorSwing.h"
#include "content/GameLayers.h"
#include "content/WallPlan.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/kits/minimap/MiniMapPlan.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraScreen.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector3;

// Sizes of the furniture that the data leaves to the builder, metres.
constexpr float kZoneDepth = 3.0f;  // door and gate zones, across the wall
constexpr float kLeafThickness = 0.06f;
// Width, height and depth: z runs from the watcher's side of the desk (negative) to the far side.
constexpr Vector3 kDeskSize{1.6f, 0.9f, 0.7f};
constexpr Vector3 kConsoleZoneSize{2.4f, 2.2f, 2.4f};
constexpr float kConsoleZoneBehind = 0.9f;  // the zone's centre behind the desk, where the watcher stands
constexpr float kCameraFieldOfView = 70.0f;
constexpr int kMonitorWidth = 640;
constexpr int kMonitorHeight = 480;
constexpr const char* kMonitorScreenPath = "RenderTextures/MonitorScreen";

std::shared_ptr<Engine::Material> Paint(const char* name, const Color& color) {
    return std::make_shared<Engine::Material>(name, color);
}

// One instance of each material is shared by all the meshes of its kind. Floors are not listed
// because their colour comes from each area's data.
struct Materials {
    std::shared_ptr<Engine::Material> wall = Paint("Wall", {0.22f, 0.20f, 0.19f});
    std::shared_ptr<Engine::Material> door = Paint("Door", {0.25f, 0.16f, 0.10f});
    std::shared_ptr<Engine::Material> gate = Paint("Gate", {0.18f, 0.18f, 0.20f});
    std::shared_ptr<Engine::Material> desk = Paint("Desk", {0.20f, 0.17f, 0.14f});
    std::shared_ptr<Engine::Material> screen = Paint("Screen", {0.30f, 0.45f, 0.40f});
    std::shared_ptr<Engine::Material> device = Paint("Device", {0.10f, 0.10f, 0.11f});
    std::shared_ptr<Engine::Material> bulb = Paint("Bulb", {0.90f, 0.85f, 0.70f});
    std::shared_ptr<Engine::Material> figure = Paint("Figure", {0.03f, 0.03f, 0.03f});
    std::shared_ptr<Engine::Material> furniture = Paint("Furniture", {0.17f, 0.13f, 0.10f});
    std::shared_ptr<Engine::Material> ceiling = Paint("Ceiling", {0.16f, 0.15f, 0.14f});
};

Vector3 OnFloor(const FloorPoint& p, float y = 0.0f) { return {p.x, y, p.z}; }

FloorPoint Centre(const FloorRect& r) { return {(r.min.x + r.max.x) / 2.0f, (r.min.z + r.max.z) / 2.0f}; }

// Keeps references to the world, layout and plan, so all three must outlive it. It serves for one
// building only.
class Placer {
public:
    Placer(Engine::World& world, const BuildingLayout& layout, const WallPlan& plan)
        : world_(world), layout_(layout), plan_(plan) {}

    // Call it once. The root, root_ and mapPlan_ are set before any other step because Group()
    // hangs everything under root_, and the wall and opening steps add their lines to mapPlan_.
    Building Place() {
        GameObject& root = world_.CreateObject("Building");
        building_.root = root;
        root_ = &root.transform();
        mapPlan_ = &root.AddComponent<Engine::MiniMapPlan>();
        mapPlan_->storeyHeight = layout_.wallHeight;
        PlaceFloors();
        PlaceCeilings();
        PlaceWalls();
        PlaceOpenings();
        PlaceSurveillance();
        PlaceConsoles();
        PlaceLamps();
        PlaceFigures();
        PlaceFurniture();
        PlaceSoundZones();
        PlaceSpots();
        // A member is not moved implicitly on return, so without the move its lists would be
        // copied. Afterwards the Placer's own result is spent, while the placed objects stay in
        // the world.
        return std::move(building_);
    }

private:
    // The group gets no position or turn of its own, which lets callers pass layout coordinates
    // straight to Child().
    GameObject& Group(const char* name) { return world_.CreateObject(name, root_); }

    // Position and yaw count from the parent, so the parts of a turned door or console turn with
    // it. Where a pitch is needed, the caller sets the angles again afterwards, as for ceilings
    // and camera eyes.
    GameObject& Child(GameObject& parent, std::string name, const Vector3& localPosition, float yaw = 0.0f) {
        GameObject& o = world_.CreateObject(std::move(name), &parent.transform());
        o.transform().SetLocalPosition(localPosition);
        o.transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
        return o;
    }

    static void Solid(GameObject& o, const Vector3& size, const Vector3& center = Vector3(0.0f)) {
        o.AddComponent<Engine::BoxCollider>(Engine::BoxColliderDesc{.size = size, .center = center});
    }
    // The centre has no default here: the zones' objects stand at floor level, so each caller must
    // raise the box itself.
    static void Zone(GameObject& o, const Vector3& size, const Vector3& center) {
        o.AddComponent<Engine::BoxCollider>(
            Engine::BoxColliderDesc{.size = size, .center = center, .isTrigger = true});
    }
    // Drawing only. Without Solid() beside it the mesh blocks nobody, as with door leaves, console
    // screens and the figures' hats.
    static void Box(GameObject& o, const Vector3& size, const std::shared_ptr<Engine::Material>& material) {
        o.AddComponent<Engine::MeshRenderer>(Engine::Mesh::Box(size), material);
    }
    // A solid box that is also drawn.
    static void SolidBox(GameObject& o, const Vector3& size,
                         const std::shared_ptr<Engine::Material>& material) {
        // Collider and mesh are both centred on the object, so the object must sit at the box's
        // middle, not at its foot.
        Solid(o, size);
        Box(o, size, material);
    }
    // A solid box standing on a floor rectangle.
    void Block(GameObject& parent, std::string name, const FloorRect& r, float height,
               const std::shared_ptr<Engine::Material>& material) {
        // Half the height lifts the middle so that the block rests on the floor: a height of 0.8
        // puts the object at 0.4, and the box spans 0 to 0.8.
        GameObject& o = Child(parent, std::move(name), OnFloor(Centre(r), height / 2.0f));
        SolidBox(o, {r.max.x - r.min.x, height, r.max.z - r.min.z}, material);
    }
    // A trigger zone over a floor rectangle, from the floor to the top of the walls.
    GameObject& FloorZone(GameObject& parent, std::string name, const FloorRect& r) {
        // Unlike a block, the object itself stays on the floor and only its collider is raised, so
        // the handle's position is a floor position.
        GameObject& o = Child(parent, std::move(name), OnFloor(Centre(r)));
        const float h = layout_.wallHeight;
        Zone(o, {r.max.x - r.min.x, h, r.max.z - r.min.z}, {0.0f, h / 2.0f, 0.0f});
        return o;
    }

    void PlaceFloors() {
        GameObject& floors = Group("Floors");
        for (const LayoutArea& a : layout_.areas) {
            GameObject& f = Child(floors, "Floor_" + a.name, OnFloor(Centre(a.rect)));
            f.AddComponent<Engine::MeshRenderer>(
                Engine::Mesh::Plane(a.rect.max.x - a.rect.min.x, a.rect.max.z - a.rect.min.z),
                std::make_shared<Engine::Material>("Floor_" + a.name, a.floorColor));
        }
    }

    // Over each area at the top of the walls, facing down.
    void PlaceCeilings() {
        GameObject& ceilings = Group("Ceilings");
        for (const LayoutArea& a : layout_.areas) {
            GameObject& c = Child(ceilings, "Ceiling_" + a.name, OnFloor(Centre(a.rect), layout_.wallHeight));
            // Half a turn about x flips the plane over; being centred on the area, it still covers
            // the same rectangle.
            c.transform().SetLocalEulerAngles({180.0f, 0.0f, 0.0f});
            c.AddComponent<Engine::MeshRenderer>(
                Engine::Mesh::Plane(a.rect.max.x - a.rect.min.x, a.rect.max.z - a.rect.min.z),
                materials_.ceiling);
        }
    }

    void PlaceWalls() {
        GameObject& walls = Group("Walls");
        // Counts the pieces per wall, since openings split a wall into several runs. The third run
        // of a wall gets the suffix _3, whatever runs of other walls come between.
        std::vector<int> pieces(layout_.walls.size(), 0);
        for (const WallRun& run : plan_.runs) {
            Block(walls, layout_.walls[run.wall].name + "_" + std::to_string(++pieces[run.wall]), run.box,
                  layout_.wallHeight, materials_.wall);
            // On the map: the run's middle line along its length.
            const FloorRect& b = run.box;
            const FloorPoint c = Centre(b);
            // The longer side gives the direction, and a square run counts as along x. A run from
            // (0, -0.1) to (4, 0.1) becomes the line from x = 0 to x = 4 at z = 0.
            const bool alongX = b.max.x - b.min.x >= b.max.z - b.min.z;
            mapPlan_->Add({.from = alongX ? Vector3(b.min.x, 0.0f, c.z) : Vector3(c.x, 0.0f, b.min.z),
                              .to = alongX ? Vector3(b.max.x, 0.0f, c.z) : Vector3(c.x, 0.0f, b.max.z)});
        }
    }

    // The piece of wall above an opening, solid like the rest of the wall.
    void Lintel(GameObject& opening, float width) {
        // With walls 3 m high and doors 2.2 m, the piece is 0.8 m high and centred at 2.6 m. When
        // the opening reaches the top of the walls there is nothing left to fill, so no object is
        // made.
        const float h = layout_.wallHeight - layout_.doorHeight;
        if (h <= 0.0f) return;
        SolidBox(Child(opening, "Lintel", {0.0f, layout_.doorHeight + h / 2.0f, 0.0f}),
                 {width, h, layout_.wallThickness}, materials_.wall);
    }

    void PlaceOpenings() {
        GameObject& doors = Group("Doors");
        GameObject& doorways = Group("Doorways");
        for (std::size_t i = 0; i < layout_.openings.size(); ++i) {
            const LayoutOpening& o = layout_.openings[i];
            // Seats are matched to openings by index alone, so both lists must keep the same order
            // and length.
            const OpeningSeat& seat = plan_.seats[i];
            switch (o.kind) {
                case OpeningKind::MainGate: PlaceGate(o, seat); break;
                case OpeningKind::Door: PlaceDoor(doors, o, seat); break;
                case OpeningKind::Doorway:
                    Lintel(Child(doorways, o.name, OnFloor(o.at), seat.yaw), o.width);
                    break;
            }
        }
    }

    void PlaceGate(const LayoutOpening& o, const OpeningSeat& seat) {
        // The gate hangs directly under the root, not under a group as doors do.
        GameObject& gate = Child(*building_.root, o.name, OnFloor(o.at), seat.yaw);
        gate.SetTag("MainGate");
        // The zone lies on the inside. Local +z is world +z on a wall along x, and world +x on a wall
        // along z (a yaw of 90).
        const FloorPoint c = Centre(layout_.bounds);
        const float inward = seat.alongX ? (c.z > o.at.z ? 1.0f : -1.0f) : (c.x > o.at.x ? 1.0f : -1.0f);
        // The extra metre is split by the 0.5 m drop below: a door height of 2.2 gives a zone of
        // 3.2 m from -0.5 to 2.7.
        const float h = layout_.doorHeight + 1.0f;
        Zone(gate, {o.width, h, kZoneDepth}, {0.0f, h / 2.0f - 0.5f, inward * kZoneDepth / 2.0f});
        // The solid goes on a child so that the gate object's own first collider remains the
        // trigger zone.
        SolidBox(Child(gate, "GateLeaves", {0.0f, layout_.doorHeight / 2.0f, 0.0f}),
                 {o.width, layout_.doorHeight, layout_.wallThickness}, materials_.gate);
        Lintel(gate, o.width);
        // The ends are in the gate's own frame, where x runs along the wall, so its yaw needs no
        // working out here.
        mapPlan_->Add({.from = {-o.width / 2.0f, 0.0f, 0.0f},
                       .to = {o.width / 2.0f, 0.0f, 0.0f},
                       .frame = Engine::Ref<GameObject>(gate)});
        building_.mainGate = gate;
    }

    void PlaceDoor(GameObject& doors, const LayoutOpening& o, const OpeningSeat& seat) {
        GameObject& door = Child(doors, o.name, OnFloor(o.at), seat.yaw);
        const float h = layout_.doorHeight;
        // Both colliders belong to the door object, not to the leaf, so they stay in place while
        // the leaf swings. Code that tells them apart by position depends on this order.
        Solid(door, {o.width, h, layout_.wallThickness}, {0.0f, h / 2.0f, 0.0f});  // first: closes the gap
        Zone(door, {o.width, h, kZoneDepth}, {0.0f, h / 2.0f, 0.0f});              // second: reach
        // The hinge sits at one end of the gap and the leaf half a width from it, so the shut leaf
        // is centred: for a width of 1, -0.5 + 0.5 = 0.
        GameObject& pivot = Child(door, "Pivot", {-o.width / 2.0f, 0.0f, 0.0f});
        GameObject& leaf = Child(pivot, "Leaf", {o.width / 2.0f, h / 2.0f, 0.0f});
        // The leaf is slightly smaller than the gap, leaving 2 cm at each side and 1 cm above and
        // below.
        Box(leaf, {o.width - 0.04f, h - 0.02f, kLeafThickness}, materials_.door);
        door.AddComponent<Engine::Animator>(DoorSwing::Controller(world_));
        // The swing gets the pivot: turning that carries the leaf round the hinge, whereas turning
        // the leaf would spin it about its own middle.
        door.AddComponent<DoorSwing>(pivot, o.swing);
        Lintel(door, o.width);
        // On the map the leaf turns with its hinge: open or shut as the door is.
        mapPlan_->Add({.from = Vector3(0.0f),
                          .to = {o.width, 0.0f, 0.0f},
                          .kind = Engine::MiniMapLineKind::Door,
                          .frame = Engine::Ref<GameObject>(pivot)});
        building_.doors.push_back({door, pivot, leaf});
    }

    void PlaceSurveillance() {
        GameObject& surveillance = Group("Surveillance");
        GameObject& areas = Child(surveillance, "WatchedAreas", Vector3(0.0f));
        // Made before the loop because every camera below takes this same texture as its target.
        building_.monitorScreen = std::make_shared<Engine::RenderTexture>(kMonitorWidth, kMonitorHeight);
        world_.resources().Add(kMonitorScreenPath, building_.monitorScreen);
        int number = 0;
        for (const LayoutCamera& c : layout_.cameras) {
            ++number;
            GameObject& mount =
                Child(surveillance, "CameraMount_" + std::to_string(number), c.position, c.yaw);
            // The housing spans 0.10 to 0.40 m behind the eye, out of its view. It belongs to the
            // mount, so it stays drawn while the eye is inactive, and it follows the yaw but not
            // the pitch.
            GameObject& housing = Child(mount, "Housing", {0.0f, 0.0f, -0.25f});
            Box(housing, {0.18f, 0.14f, 0.3f}, materials_.device);
            GameObject& eye = Child(mount, c.name, Vector3(0.0f));
            eye.transform().SetLocalEulerAngles({c.pitch, 0.0f, 0.0f});
            auto& camera = eye.AddComponent<Engine::Camera>();
            camera.SetFieldOfView(kCameraFieldOfView);
            camera.SetClipPlanes(0.1f, 60.0f);
            camera.SetCullingMask(GameLayers::kWorldViewMask);
            camera.SetTargetTexture(building_.monitorScreen);
            // All cameras share one target, so they start switched off; two active ones would draw
            // over each other's picture.
            eye.SetActive(false);
            // The watched rectangle is in layout coordinates, so its zone goes under the unturned
            // areas object; under the mount it would be shifted and turned with the camera.
            GameObject& area = FloorZone(areas, "WatchedArea_" + std::to_string(number), c.watched);
            building_.cameras.push_back({number, mount, eye, area});
        }
    }

    void PlaceConsoles() {
        GameObject& consoles = Group("Consoles");
        for (const LayoutConsole& c : layout_.consoles) {
            GameObject& zone = Child(consoles, c.name, OnFloor(c.at), c.yaw);
            // In depth the zone runs from 2.1 m behind the desk's middle to 0.3 m past it, so it
            // overlaps the desk and covers someone standing right against it.
            Zone(zone, kConsoleZoneSize, {0.0f, kConsoleZoneSize.y / 2.0f, -kConsoleZoneBehind});
            SolidBox(Child(zone, "Desk", {0.0f, kDeskSize.y / 2.0f, 0.0f}), kDeskSize, materials_.desk);
            // The screen's middle is at 1.2 m, which puts its lower edge at 0.925 m, just above
            // the 0.9 m desk top.
            GameObject& screen = Child(zone, "Screen", {0.0f, kDeskSize.y + 0.3f, 0.2f});
            Box(screen, {0.9f, 0.55f, 0.06f}, materials_.screen);
            screen.AddComponent<Engine::CameraScreen>();  // its console puts its camera on it
            // Only the number of the first camera is handed on, not a handle, so the console's
            // behaviour has to look it up in the camera list.
            building_.consoles.push_back({zone, c.camera});
        }
    }

    void PlaceLamps() {
        GameObject& lamps = Group("Lamps");
        for (const LayoutLamp& l : layout_.lamps) {
            // Light and bulb mesh share one object, so the glow comes from the middle of the drawn
            // sphere. The flicker is only passed along; nothing here runs it.
            GameObject& lamp = Child(lamps, l.name, l.position);
            auto& light = lamp.AddComponent<Engine::Light>(Engine::LightType::Point);
            light.SetColor(l.color);
            light.SetIntensity(l.intensity);
            light.SetRange(l.range);
            lamp.AddComponent<Engine::MeshRenderer>(Engine::Mesh::Sphere(0.12f), materials_.bulb);
            building_.lamps.push_back({lamp, l.flicker});
        }
    }

    void PlaceFigures() {
        GameObject& figures = Group("Figures");
        for (const LayoutFigure& f : layout_.figures) {
            // The figure object stands on the floor and carries the yaw; its visible parts are
            // children with no colliders, so characters can walk through it. Brim and crown
            // overlap slightly in height, leaving no gap in the hat.
            GameObject& figure = Child(figures, f.name, OnFloor(f.at), f.yaw);
            Child(figure, "Body", {0.0f, 1.05f, 0.0f})
                .AddComponent<Engine::MeshRenderer>(Engine::Mesh::Capsule(0.3f, 2.1f), materials_.figure);
            Box(Child(figure, "HatBrim", {0.0f, 2.12f, 0.0f}), {0.75f, 0.05f, 0.75f}, materials_.figure);
            Box(Child(figure, "HatCrown", {0.0f, 2.3f, 0.0f}), {0.4f, 0.35f, 0.4f}, materials_.figure);
            building_.figures.emplace_back(figure);
        }
    }

    void PlaceFurniture() {
        GameObject& furniture = Group("Furniture");
        for (const LayoutBlock& f : layout_.furniture)
            Block(furniture, f.name, f.rect, f.height, materials_.furniture);
    }

    void PlaceSoundZones() {
        GameObject& zones = Group("SoundZones");
        for (const LayoutSoundZone& z : layout_.soundZones) {
            GameObject& zone = FloorZone(zones, z.name, z.rect);
            // Silent until a ghost comes in; the clip is there only if the game's sounds hold it.
            auto& source = zone.AddComponent<Engine::AudioSource>(
                world_.resources().Contains(z.clip) ? world_.resources().Load<Engine::AudioClip>(z.clip)
                                                    : nullptr);
            source.SetLoop(true);
            source.SetSpatialBlend(1.0f);
            // The path is handed on even when the clip was not found and the source holds none, so
            // a path here does not prove there is a sound.
            building_.soundZones.push_back({zone, z.clip});
        }
    }

    void PlaceSpots() {
        struct List {
            const char* group;
            const char* item;
            const std::vector<LayoutSpot>* spots;
            std::vector<Engine::Ref<GameObject>>* out;
        };
        // Each row ties a spot list of the layout to the result list it fills, so a new kind of
        // spot needs one more row and no new loop.
        const List lists[] = {
            {"WaitingRooms", "WaitingRoom_", &layout_.waitingRooms, &building_.WaitingRooms},
            {"SpawnPoints", "SpawnPoint_", &layout_.spawnPoints, &building_.SpawnPoints},
            {"GhostJailPoints", "GhostJailPoint_", &layout_.ghostJailPoints, &building_.GhostJailPoints},
            {"PropPoints", "PropPoint_", &layout_.propPoints, &building_.PropPoints},
            {"WindChimePoints", "WindChimePoint_", &layout_.windChimePoints, &building_.WindChimePoints},
        };
        for (const List& list : lists) {
            GameObject& group = Group(list.group);
            // Names count from 1 while the lists count from 0: SpawnPoints[0] is the object
            // SpawnPoint_1.
            int n = 0;
            for (const LayoutSpot& s : *list.spots)
                list.out->emplace_back(Child(group, list.item + std::to_string(++n), OnFloor(s.at), s.yaw));
        }
    }

    Engine::World& world_;
    const BuildingLayout& layout_;
    const WallPlan& plan_;
    Materials materials_;
    Building building_;
    // Null until Place() has made the root, so no group may be created before that.
    Engine::Transform* root_ = nullptr;
    Engine::MiniMapPlan* mapPlan_ = nullptr;  // the walls and doors for the minimaps
};

}  // namespace

// Needs a world to build into and returns handles to what was placed. Bad building data is logged,
// not thrown further; exceptions of other types pass through to the caller.
Building BuildBuilding(Engine::World& world, const BuildingLayout& layout) {
    WallPlan plan;
    try {
        // Planning comes before the first object is created, so a failure here leaves the world
        // without a half-built building.
        plan = PlanWalls(layout);
    } catch (const BuildingDataError& e) {
        world.log().Error("building '" + layout.name +
                          "' not built: " + std::string(BuildingErrorText(e.id)) + ": " + e.what());
        // The empty result has a null root, empty lists and no monitor screen; callers can test
        // the root to tell failure from success.
        return {};
    }
    // The plan is a local that the Placer only refers to, which works because the temporary Placer
    // is finished before this function returns.
    return Placer(world, layout, plan).Place();
}
