// Where the main gate's zone lies in a world: the middle of its floor, where the key opens it.
#pragma once

#include <optional>

#include "platform/core/Math.h"

namespace Engine {
class World;
}

std::optional<Engine::Vector3> MainGateZone(Engine::World& world);
