// What a bot knows of the building before it sets foot in it, as a person knows the plan of a level:
// the navigation mesh, the rooms and corridors, and which opening of the plan is which door. One map
// is shared by every bot that plays the same building; it holds nothing of any world.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/BuildingLayout.h"
#include "navigation/NavigationCache.h"
#include "navigation/NavigationMesh.h"

class BotMap {
public:
    // The mesh from the cache of whoever creates the worlds; a mesh of its own without one.
    explicit BotMap(BuildingLayout layout, NavigationCache* cache = nullptr);

    const BuildingLayout& layout() const { return layout_; }
    const NavigationMesh& mesh() const { return *mesh_; }
    int areaCount() const { return static_cast<int>(layout_.areas.size()); }
    // The index of the area the point lies in, if any.
    std::optional<int> AreaAt(const Engine::Vector3& point) const;
    // A walkable point near the middle of the area.
    Engine::Vector3 AreaMiddle(int area) const;
    // The name of opening `index` when it is a door; empty otherwise.
    const std::string& DoorName(int index) const;

private:
    BuildingLayout layout_;
    std::shared_ptr<const NavigationMesh> mesh_;
    std::vector<Engine::Vector3> middles_;
};
