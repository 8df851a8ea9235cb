// The game in a window: the default match (the player and bots on the embedded room service, or on
// --server) stepped in real time and drawn from the player's world, until the window is closed.
// With --screenshot the frames are stepped at the fixed 60 per second instead, and the picture
// after --frames frames is written.
#pragma once

#include <optional>

#include "AppOptions.h"

namespace Engine {
class World;
}

// The exit code; nothing when no window could open (the reason has been printed in one line).
std::optional<int> RunWindowed(const AppOptions& options);

// The player's world as the window starts it: the device's language, the main menu when there is
// no --players, and the interface in the --language of the run, as the headless path has it.
void StartPlayerWorld(Engine::World& player, const AppOptions& options);
