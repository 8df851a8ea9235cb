// The solid runs of the walls once every door, doorway and gate is cut out of the wall it stands on,
// and where each opening sits. An opening belongs to the one wall whose line passes through its
// centre; it must lie wholly inside that wall and clear of the other openings on it.
#pragma once

#include <cstddef>
#include <vector>

#include "content/BuildingLayout.h"

struct WallRun {
    std::size_t wall = 0;  // index into BuildingLayout::walls
    FloorRect box;         // the run's footprint, thickness included
};

struct OpeningSeat {
    std::size_t wall = 0;
    bool alongX = true;  // the wall runs along x (else along z)
    float yaw = 0.0f;    // turns an opening's local x along its wall: 0 along x, 90 along z
};

struct WallPlan {
    std::vector<WallRun> runs;
    std::vector<OpeningSeat> seats;  // by index of BuildingLayout::openings
};

// Throws BuildingDataError (WallNotStraight, OpeningOffWall, OpeningsOverlap) on bad data.
WallPlan PlanWalls(const BuildingLayout& layout);
