// What the navigation mesh is built from, taken out of a building's layout: the floor rectangles, the
// solid footprints that stand on them (wall runs, the closed main gate, furniture, console desks) and
// the gap of each door. Everything else in the layout (lamps, cameras, sound zones) does not change
// where a body can walk, so two layouts with the same geometry share one mesh.
#pragma once

#include <string>
#include <vector>

#include "content/BuildingLayout.h"

struct NavigationDoor {
    int opening = -1;  // index into BuildingLayout::openings
    FloorRect gap;     // the door's width along its wall, the wall's thickness across it
};

struct NavigationGeometry {
    std::vector<FloorRect> floors;
    std::vector<FloorRect> solids;
    std::vector<NavigationDoor> doors;

    // Throws BuildingDataError when the walls and openings do not fit (see PlanWalls).
    static NavigationGeometry Of(const BuildingLayout& layout);

    // The geometry as bytes: equal keys build equal meshes.
    std::string Key() const;
};
