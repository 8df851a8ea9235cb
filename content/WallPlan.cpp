/*
 * Cuts the openings out of the walls and returns the solid pieces left between them. PlanWalls
 * first checks that the walls run along an axis, because the helpers treat a wall as a span on one
 * axis at a fixed coordinate on the other. It then finds each opening's wall and records its cut,
 * and finally walks each wall's sorted cuts to emit the runs. Bad data ends the work with an
 * exception, so no partial plan is returned.
 */
#include "content/WallPlan.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/BuildingDataError.h"

namespace {

// Points closer than this count as the same place on a wall.
constexpr float kEpsilon = 0.001f;

struct Span {
    float from;
    float to;
};

// Tells the two axes apart only once CheckStraight has passed; a slanted wall would read as
// running along z.
bool AlongX(const LayoutWall& w) { return std::abs(w.from.z - w.to.z) < kEpsilon; }

// The wall's extent along its own axis, lowest first.
Span AxisSpan(const LayoutWall& w) {
    const float a = AlongX(w) ? w.from.x : w.from.z;
    const float b = AlongX(w) ? w.to.x : w.to.z;
    return {std::min(a, b), std::max(a, b)};
}

float CrossCoordinate(const LayoutWall& w) { return AlongX(w) ? w.from.z : w.from.x; }

void CheckStraight(const LayoutWall& w) {
    const bool alongX = AlongX(w);
    const bool alongZ = std::abs(w.from.x - w.to.x) < kEpsilon;
    if (alongX == alongZ)  // both: no length; neither: slanted
        throw BuildingDataError(BuildingError::WallNotStraight, "wall '" + w.name + "'");
}

bool OnLine(const LayoutWall& w, const FloorPoint& p) {
    const float along = AlongX(w) ? p.x : p.z;
    const float across = AlongX(w) ? p.z : p.x;
    const Span s = AxisSpan(w);
    return std::abs(across - CrossCoordinate(w)) < kEpsilon && along > s.from - kEpsilon &&
           along < s.to + kEpsilon;
}

// The footprint of a piece of wall between two points of its axis.
FloorRect RunBox(const LayoutWall& w, Span along, float halfThickness) {
    const float c = CrossCoordinate(w);
    if (AlongX(w)) return {{along.from, c - halfThickness}, {along.to, c + halfThickness}};
    return {{c - halfThickness, along.from}, {c + halfThickness, along.to}};
}

}  // namespace

WallPlan PlanWalls(const BuildingLayout& layout) {
    for (const LayoutWall& w : layout.walls) CheckStraight(w);

    WallPlan plan;
    std::vector<std::vector<Span>> cuts(layout.walls.size());
    for (const LayoutOpening& o : layout.openings) {
        std::vector<std::size_t> hosts;
        // Every wall is tried, so an opening centred on a corner where two walls meet is counted
        // twice and refused.
        for (std::size_t i = 0; i < layout.walls.size(); ++i)
            if (OnLine(layout.walls[i], o.at)) hosts.push_back(i);
        if (hosts.size() != 1)
            throw BuildingDataError(BuildingError::OpeningOffWall,
                                    "'" + o.name + "' stands on " + std::to_string(hosts.size()) +
                                        " walls; it must stand on exactly one");
        const LayoutWall& w = layout.walls[hosts.front()];
        const float centre = AlongX(w) ? o.at.x : o.at.z;
        const Span cut{centre - o.width / 2.0f, centre + o.width / 2.0f};
        const Span s = AxisSpan(w);
        if (cut.from < s.from - kEpsilon || cut.to > s.to + kEpsilon)
            throw BuildingDataError(BuildingError::OpeningOffWall,
                                    "'" + o.name + "' sticks out of wall '" + w.name + "'");
        // Openings may touch: a cut of 3..4 beside one of 2..3 passes, since 3 < 2.999 is false.
        for (const Span& other : cuts[hosts.front()])
            if (cut.from < other.to - kEpsilon && other.from < cut.to - kEpsilon)
                throw BuildingDataError(BuildingError::OpeningsOverlap,
                                        "'" + o.name + "' on wall '" + w.name + "'");
        cuts[hosts.front()].push_back(cut);
        // One seat per opening, pushed in the layout's order, keeps the seats indexable by
        // opening.
        plan.seats.push_back({hosts.front(), AlongX(w), AlongX(w) ? 0.0f : 90.0f});
    }

    const float half = layout.wallThickness / 2.0f;
    for (std::size_t i = 0; i < layout.walls.size(); ++i) {
        const LayoutWall& w = layout.walls[i];
        // The walk below needs the cuts from low to high, while the openings may come in any
        // order.
        std::sort(cuts[i].begin(), cuts[i].end(),
                  [](const Span& a, const Span& b) { return a.from < b.from; });
        // The wall's own ends reach half a thickness further, so that walls meeting there close the corner.
        const Span s = AxisSpan(w);
        float start = s.from - half;
        for (const Span& cut : cuts[i]) {
            // With a wall from 0 to 10, thickness 0.2 and an opening 1 wide at 4, the runs are
            // -0.1..3.5 and 4.5..10.1. Touching openings leave no sliver between them.
            if (cut.from - start > kEpsilon) plan.runs.push_back({i, RunBox(w, {start, cut.from}, half)});
            start = cut.to;
        }
        const float end = s.to + half;
        if (end - start > kEpsilon) plan.runs.push_back({i, RunBox(w, {start, end}, half)});
    }
    return plan;
}
