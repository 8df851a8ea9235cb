// Where the game's data files are: the folder named by the environment variable ZUZID_ASSETS when it
// is set and not empty, otherwise the source tree's assets/ folder, fixed when the program is built.
#pragma once

#include <filesystem>

std::filesystem::path AssetsDirectory();
// The building's data file under AssetsDirectory().
std::filesystem::path BuildingDataFile();
