// The walkable floor of a building for the bots: a navigation mesh of the floor with the walls, the
// furniture and the door leaves cut out, and path queries over it. Doors stay walkable on the mesh;
// a path that goes through one says so at the corner before it, so a bot can open the door first.
//
// A mesh is immutable once built and may be shared by every world that plays the same building
// (NavigationCache); its queries take a lock, so worlds on several threads may share it too. The
// building has one floor: heights of the points given are ignored.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"

struct BuildingLayout;

class NavigationMesh {
public:
    // One point of a path, on the floor (y = 0). `door` is the index in BuildingLayout::openings of
    // the door the path passes through between this corner and the next, or -1.
    struct Corner {
        Engine::Vector3 position{0.0f};
        int door = -1;
    };

    explicit NavigationMesh(const BuildingLayout& layout);
    ~NavigationMesh();
    NavigationMesh(const NavigationMesh&) = delete;
    NavigationMesh& operator=(const NavigationMesh&) = delete;

    // The walkable point nearest to `point` within `reach` metres on the floor, if any.
    std::optional<Engine::Vector3> Nearest(const Engine::Vector3& point, float reach = 2.0f) const;

    // The corners from `from` to `to` (both moved to the nearest walkable point within 1 m first),
    // the first one at `from`, the last one at `to` (one corner when they are the same point); empty
    // when either end is off the mesh or `to` cannot be reached. A leg passes through one door at most:
    // a straight run through two gets a corner between them.
    std::vector<Corner> FindPath(const Engine::Vector3& from, const Engine::Vector3& to) const;

    // Whether a straight walk from `from` to `to` (both moved as for FindPath) stays on the walkable
    // floor; doors count as floor.
    bool Walkable(const Engine::Vector3& from, const Engine::Vector3& to) const;

private:
    struct Detail;
    std::unique_ptr<Detail> detail_;
};
