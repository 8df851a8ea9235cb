#include "navigation/NavigationCache.h"

#include "content/BuildingDataError.h"
#include "navigation/NavigationGeometry.h"

std::shared_ptr<const NavigationMesh> NavigationCache::For(const BuildingLayout& layout) {
    std::string key;  // walls and openings that do not fit: one empty mesh for all such layouts
    try {
        key = NavigationGeometry::Of(layout).Key();
    } catch (const BuildingDataError&) {
    }
    const std::lock_guard guard(lock_);
    std::shared_ptr<const NavigationMesh>& mesh = meshes_[key];
    if (!mesh) mesh = std::make_shared<const NavigationMesh>(layout);
    return mesh;
}
