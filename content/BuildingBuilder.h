// Places a building in the world's active scene from its layout: floors, walls, the main gate, doors,
// doorways, surveillance cameras and their watched areas, consoles, lamps, figures, sound zones and the
// spot lists. The layout should come from ReadBuildingLayout or LoadBuildingLayout, which check it; a
// layout whose walls and openings do not fit is refused with a log line and nothing is placed.
#pragma once

#include "content/Building.h"
#include "content/BuildingLayout.h"

namespace Engine {
class World;
}

Building BuildBuilding(Engine::World& world, const BuildingLayout& layout);
