/*
 * Joins the data file's path onto a base folder that is looked up afresh on each call.
 */
#include "content/AssetPaths.h"

#include <cstdlib>

std::filesystem::path AssetsDirectory() {
    if (const char* overridden = std::getenv("ZUZID_ASSETS"); overridden && *overridden) return overridden;
    return ZZ_SOURCE_ASSETS_DIR;
}

std::filesystem::path BuildingDataFile() { return AssetsDirectory() / "building" / "room.json"; }
