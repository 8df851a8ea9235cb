// Reads and checks the building's data (assets/building/room.json). Nothing here throws: a missing,
// unreadable or malformed file, or data that breaks a rule of the building, comes back as an error
// id with a message naming the file and the member at fault.
//
// The file is one JSON object (metres; a floor point is [x, z]; yaw in degrees, 0 looks along +z):
//   name, about                         text
//   bounds {min, max}                   the building's outline
//   wallHeight, wallThickness, doorHeight
//   areas [{name, about, min, max, floor [r,g,b]}]     rooms and corridors (floors)
//   walls [{name, from, to}]            axis-aligned lines
//   mainGate {name, about, at, width}   cut into a wall, like
//   doors [{name, about, at, width, swing}]  and  doorways [{name, about, at, width}]
//   cameras [{name, about, at, height, yaw, pitch, watches {min, max}}]   numbered 1.. in order
//   consoles [{name, about, at, yaw, camera}]
//   figures [{name, about, at, yaw}]
//   lamps [{name, at, height, color, intensity, range, flicker {kind, minTime, maxTime,
//           minIntensity, maxIntensity}}]         kind: "none", "always" or "nearFigure"
//   furniture [{name, min, max, height}]  solid blocks
//   soundZones [{name, min, max, clip}]
//   spots {WaitingRooms, SpawnPoints, GhostJailPoints, PropPoints [x, z, yaw], WindChimePoints}
// "about" members are for the reader of the file and are kept; everything marked with a default in
// BuildingLayout.h may be left out. After the members, the rules the match relies on are checked: at
// least one waiting, one jail and one prop spot and three spawn spots, everything inside the bounds,
// unique names, every opening on a wall, every console on an existing camera.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "content/BuildingError.h"

// `source` names the text in messages (usually the file's path).
BuildingLayoutResult ReadBuildingLayout(std::string_view json, std::string_view source = "building data");
// Files above kMaxBuildingFileBytes are refused before they are read.
BuildingLayoutResult LoadBuildingLayout(const std::filesystem::path& file);
// The same, read once per process and shared read-only by every world that builds from the file (the
// fifteen worlds of a headless match hold one layout); null with LoadBuildingLayout's message in
// `whyNot` when refused, and a refused file is read again on the next call. Safe from any thread.
std::shared_ptr<const BuildingLayout> LoadSharedBuildingLayout(const std::filesystem::path& file,
                                                               std::string& whyNot);

inline constexpr std::uintmax_t kMaxBuildingFileBytes = 4u << 20;
