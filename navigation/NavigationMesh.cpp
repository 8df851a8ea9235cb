// A stand-in for the navigation mesh: every path is the straight line between its ends, and a door
// whose gap the line crosses is named at the first corner.
#include "navigation/NavigationMesh.h"

#include <algorithm>
#include <cmath>

#include "content/BuildingLayout.h"

struct NavigationMesh::Detail {
    BuildingLayout layout;
};

namespace {

bool OnVerticalWall(const BuildingLayout& layout, const FloorPoint& at) {
    for (const LayoutWall& wall : layout.walls)
        if (wall.from.x == wall.to.x && std::fabs(wall.from.x - at.x) < 0.01f &&
            at.z >= std::min(wall.from.z, wall.to.z) && at.z <= std::max(wall.from.z, wall.to.z))
            return true;
    return false;
}

// Where along from -> to (0..1) the line crosses the door's gap, if it does.
std::optional<float> Crossing(const BuildingLayout& layout, const LayoutOpening& door, const Engine::Vector3& from,
                              const Engine::Vector3& to) {
    const bool vertical = OnVerticalWall(layout, door.at);
    const float a0 = vertical ? from.x : from.z, a1 = vertical ? to.x : to.z;
    const float line = vertical ? door.at.x : door.at.z;
    if ((a0 - line) * (a1 - line) > 0.0f || a0 == a1) return std::nullopt;
    const float t = (line - a0) / (a1 - a0);
    const float b = vertical ? from.z + t * (to.z - from.z) : from.x + t * (to.x - from.x);
    const float centre = vertical ? door.at.z : door.at.x;
    if (std::fabs(b - centre) > door.width * 0.5f) return std::nullopt;
    return t;
}

}  // namespace

NavigationMesh::NavigationMesh(const BuildingLayout& layout) : detail_(std::make_unique<Detail>(Detail{layout})) {}

NavigationMesh::~NavigationMesh() = default;

std::optional<Engine::Vector3> NavigationMesh::Nearest(const Engine::Vector3& point, float reach) const {
    const FloorRect& b = detail_->layout.bounds;
    const Engine::Vector3 on(std::clamp(point.x, b.min.x, b.max.x), 0.0f, std::clamp(point.z, b.min.z, b.max.z));
    if (std::hypot(on.x - point.x, on.z - point.z) > reach) return std::nullopt;
    return on;
}

std::vector<NavigationMesh::Corner> NavigationMesh::FindPath(const Engine::Vector3& from,
                                                             const Engine::Vector3& to) const {
    const auto start = Nearest(from);
    const auto end = Nearest(to);
    if (!start || !end) return {};
    int door = -1;
    float first = 2.0f;
    const auto& openings = detail_->layout.openings;
    for (std::size_t i = 0; i < openings.size(); ++i)
        if (openings[i].kind == OpeningKind::Door)
            if (const auto t = Crossing(detail_->layout, openings[i], *start, *end); t && *t < first) {
                first = *t;
                door = static_cast<int>(i);
            }
    return {{*start, door}, {*end, -1}};
}

bool NavigationMesh::Walkable(const Engine::Vector3& from, const Engine::Vector3& to) const {
    return Nearest(from, 0.0f) && Nearest(to, 0.0f);
}
