// The building as read from its data file, before anything is placed in a world. Metres on the floor
// plane x-z, y up; yaw in degrees about y (0 looks along +z). Areas are readable names for parts of the
// floor; walls are straight, axis-aligned lines; doors, doorways and the main gate are cut out of the
// wall they stand on. See assets/building/room.json.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

// x and z of a point on the floor.
struct FloorPoint {
    float x = 0.0f;
    float z = 0.0f;
};

struct FloorRect {
    FloorPoint min;
    FloorPoint max;
    bool Contains(const FloorPoint& p) const {
        return p.x >= min.x && p.x <= max.x && p.z >= min.z && p.z <= max.z;
    }
};

// A room or corridor: its floor, its colour and a line on what it is.
struct LayoutArea {
    std::string name;
    std::string about;
    FloorRect rect;
    Engine::Color floorColor;
};

struct LayoutWall {
    std::string name;
    FloorPoint from;
    FloorPoint to;
};

enum class OpeningKind { Door, Doorway, MainGate };

// A gap cut into one wall, centred at `at`; a door also gets a leaf, the main gate its gate leaves.
struct LayoutOpening {
    OpeningKind kind = OpeningKind::Doorway;
    std::string name;
    std::string about;
    FloorPoint at;
    float width = 1.6f;
    float swing = 90.0f;  // doors: the leaf's turn when open, degrees, sign picks the side
};

// A surveillance camera with the floor area it watches. Numbers run 1..N in file order.
struct LayoutCamera {
    std::string name;
    std::string about;
    Engine::Vector3 position{0.0f};
    float yaw = 0.0f;
    float pitch = 0.0f;  // degrees down from level
    FloorRect watched;
};

// A console desk whose zone lets a human watch the cameras, starting on `camera`.
struct LayoutConsole {
    std::string name;
    std::string about;
    FloorPoint at;
    float yaw = 0.0f;
    int camera = 1;
};

enum class FlickerKind { None, Always, NearFigure };

struct LayoutFlicker {
    FlickerKind kind = FlickerKind::None;
    float minTime = 0.0f;
    float maxTime = 0.005f;
    float minIntensity = 0.0f;
    float maxIntensity = 4.0f;
};

struct LayoutLamp {
    std::string name;
    Engine::Vector3 position{0.0f};
    Engine::Color color;
    float intensity = 1.0f;
    float range = 8.0f;
    LayoutFlicker flicker;
};

// A solid piece of furniture: shelves, beds, tables, pews.
struct LayoutBlock {
    std::string name;
    FloorRect rect;
    float height = 1.0f;
};

// A trigger zone with a sound that plays while a ghost is inside.
struct LayoutSoundZone {
    std::string name;
    FloorRect rect;
    std::string clip;  // resource path of the sound
};

// A standing figure of the level that some lamps flicker near.
struct LayoutFigure {
    std::string name;
    FloorPoint at;
    float yaw = 0.0f;
};

// A spot of one of the scene's lists; yaw is used by the prop spots only.
struct LayoutSpot {
    FloorPoint at;
    float yaw = 0.0f;
};

struct BuildingLayout {
    std::string name;
    std::string about;
    FloorRect bounds;  // the building's outline; everything lies inside it
    float wallHeight = 3.2f;
    float wallThickness = 0.3f;
    float doorHeight = 2.4f;  // doors, doorways and the gate; the wall goes on above them
    std::vector<LayoutArea> areas;
    std::vector<LayoutWall> walls;
    std::vector<LayoutOpening> openings;  // doors, doorways and the one main gate, in file order
    std::vector<LayoutCamera> cameras;
    std::vector<LayoutConsole> consoles;
    std::vector<LayoutLamp> lamps;
    std::vector<LayoutBlock> furniture;
    std::vector<LayoutSoundZone> soundZones;
    std::vector<LayoutFigure> figures;
    std::vector<LayoutSpot> waitingRooms;
    std::vector<LayoutSpot> spawnPoints;
    std::vector<LayoutSpot> ghostJailPoints;
    std::vector<LayoutSpot> propPoints;
    std::vector<LayoutSpot> windChimePoints;
};
