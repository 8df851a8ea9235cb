// The navigation meshes of the buildings a process plays, built once per building geometry on first
// use. Whoever creates the worlds (the headless match, the window run) owns one and hands it to them:
// every world that plays the same building then shares one mesh, and a scene load after the first
// costs only the look-up.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "navigation/NavigationMesh.h"

class NavigationCache {
public:
    // The mesh of `layout`'s walkable geometry (NavigationGeometry): layouts that differ only in
    // lamps, cameras, sounds or spots share one. Safe to call from several threads.
    std::shared_ptr<const NavigationMesh> For(const BuildingLayout& layout);

private:
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<const NavigationMesh>> meshes_;
};
