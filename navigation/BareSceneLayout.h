// A layout for the tests' bare scene (match/BareMatchScene), which has no building: one open floor
// under the gate and every spot, with room to walk round them, and no walls.
#pragma once

#include "content/BuildingLayout.h"
#include "match/BareMatchScene.h"

BuildingLayout BareSceneLayout(const BareMatchSceneDesc& desc = {});
