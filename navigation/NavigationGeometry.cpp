#include "navigation/NavigationGeometry.h"

#include <cmath>
#include <numbers>

#include "content/WallPlan.h"

namespace {

// The console desk's footprint as the building builder places it: 1.6 m along its local x, 0.7 m
// deep, centred on the console's spot.
constexpr float kDeskHalfWidth = 0.8f;
constexpr float kDeskHalfDepth = 0.35f;

FloorRect Around(const FloorPoint& centre, float halfX, float halfZ) {
    return {{centre.x - halfX, centre.z - halfZ}, {centre.x + halfX, centre.z + halfZ}};
}

// The piece of wall an opening cuts out.
FloorRect Gap(const LayoutOpening& opening, const OpeningSeat& seat, float thickness) {
    const float along = opening.width / 2.0f;
    const float across = thickness / 2.0f;
    return seat.alongX ? Around(opening.at, along, across) : Around(opening.at, across, along);
}

// The rectangle that holds the desk turned by the console's yaw.
FloorRect Desk(const LayoutConsole& console) {
    const float yaw = console.yaw * std::numbers::pi_v<float> / 180.0f;
    const float c = std::abs(std::cos(yaw));
    const float s = std::abs(std::sin(yaw));
    return Around(console.at, c * kDeskHalfWidth + s * kDeskHalfDepth, s * kDeskHalfWidth + c * kDeskHalfDepth);
}

// A list's length, then its items as they lie in memory (floats and ints, no padding).
template <typename T>
void Append(std::string& bytes, const std::vector<T>& items) {
    const std::size_t count = items.size();
    bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    bytes.append(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T));
}

}  // namespace

NavigationGeometry NavigationGeometry::Of(const BuildingLayout& layout) {
    const WallPlan plan = PlanWalls(layout);
    NavigationGeometry geometry;
    for (const LayoutArea& area : layout.areas) geometry.floors.push_back(area.rect);
    for (const WallRun& run : plan.runs) geometry.solids.push_back(run.box);
    for (std::size_t i = 0; i < layout.openings.size(); ++i) {
        const LayoutOpening& opening = layout.openings[i];
        const FloorRect gap = Gap(opening, plan.seats[i], layout.wallThickness);
        if (opening.kind == OpeningKind::MainGate) geometry.solids.push_back(gap);  // its leaves stay shut
        if (opening.kind == OpeningKind::Door) geometry.doors.push_back({static_cast<int>(i), gap});
    }
    for (const LayoutBlock& block : layout.furniture) geometry.solids.push_back(block.rect);
    for (const LayoutConsole& console : layout.consoles) geometry.solids.push_back(Desk(console));
    return geometry;
}

std::string NavigationGeometry::Key() const {
    static_assert(sizeof(FloorRect) == 4 * sizeof(float) && sizeof(NavigationDoor) == sizeof(int) + sizeof(FloorRect));
    std::string bytes;
    Append(bytes, floors);
    Append(bytes, solids);
    Append(bytes, doors);
    return bytes;
}
