/*
 * Turns a building layout into a Detour navigation mesh through Recast's voxel steps, then answers
 * nearest-point, path and straight-walk queries on it. The constructor runs the whole build; when
 * a step fails it logs the reason and keeps an empty Detail, whose null query makes the public
 * queries return their empty answers. Queries first snap their ends to the mesh; a path then goes
 * from a corridor of polygons to straight corners, and from there to legs split at doors. The
 * Detour query object holds search state, so the lock is taken before searching with it.
 */
#include "navigation/NavigationMesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "content/BuildingDataError.h"
#include "content/BuildingError.h"
#include "content/BuildingLayout.h"
#include "navigation/NavigationGeometry.h"
#include "platform/core/EngineLog.h"

namespace {

// The voxel grid: 10 cm cells, and heights that only need to tell the floor from the air above it.
constexpr float kCellSize = 0.1f;
constexpr float kCellHeight = 0.1f;
// The character's capsule (content/CharacterTemplates.cpp): radius 0.35 m, 1.8 m tall. The clearance
// is rounded up to whole cells, so the mesh keeps 0.4 m from every wall and block.
constexpr float kAgentRadius = 0.35f;
constexpr float kAgentHeight = 1.8f;
constexpr float kAgentClimb = 0.3f;
// Pieces of floor smaller than this on their own (in cells) are dropped; smaller regions merge.
constexpr int kMinRegionCells = 8 * 8;
// With 10 cm cells, the 64 cells above are 0.64 m² and these 400 are 4 m².
constexpr int kMergeRegionCells = 20 * 20;
constexpr float kMaxContourError = 1.3f;  // cells
constexpr int kMaxEdgeCells = 120;
// Six is the most vertices Detour takes per polygon.
constexpr int kVerticesPerPolygon = 6;
// Heights of the space the floor and the solids are placed in.
constexpr float kFloorY = 0.0f;
// The same range bounds the voxel field and each marked box, so a box covers the floor at height
// 0.
constexpr float kBelow = -0.5f;
constexpr float kAbove = 2.5f;

// Differs from Recast's null and walkable areas: regions do not grow across a change of area, so a
// door gap gets polygons of its own.
constexpr unsigned char kDoorArea = 1;
constexpr unsigned short kWalkFlag = 1;
constexpr unsigned short kDoorFlag = 2;

// A query looks this far round an end for the mesh, and this far up and down.
constexpr float kEndReach = 1.0f;
constexpr float kQueryHalfHeight = 1.0f;
constexpr int kMaxSearchNodes = 4096;
// A longer corridor is cut off before the target, and FindPath then returns no path.
constexpr int kMaxPathPolygons = 1024;
constexpr int kMaxCorners = 256;

// Recast and Detour objects must go back through their own free functions; one overload per type
// lets Owned hold them all.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, RecastDeleter>;

// The build stopped at `step`.
struct BuildFailure {
    // Points at a string literal, so it stays valid while the exception travels.
    const char* step;
};

// Turns a failed library call into an exception for the constructor; the Owned pieces built so far
// are freed on the way out.
void Check(bool ok, const char* step) {
    if (!ok) throw BuildFailure{step};
}

// Rounds up to whole cells: 0.35 m in 0.1 m cells is 3.5, so 4. The small subtraction stops float
// error just above a whole number from adding a cell.
int Cells(float metres, float cell) { return static_cast<int>(std::ceil(metres / cell - 1e-4f)); }

// Two triangles per floor rectangle, facing up.
void AddFloor(const FloorRect& r, std::vector<float>& vertices, std::vector<int>& triangles) {
    const int first = static_cast<int>(vertices.size() / 3);
    for (const FloorPoint& p : {r.min, FloorPoint{r.min.x, r.max.z}, r.max, FloorPoint{r.max.x, r.min.z}})
        vertices.insert(vertices.end(), {p.x, kFloorY, p.z});
    // Indices count from this rectangle's first vertex: the second rectangle starts at 4 and gives
    // 4, 5, 6 and 4, 6, 7.
    triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void MarkBox(rcContext& context, const FloorRect& r, unsigned char area, rcCompactHeightfield& field) {
    const float min[3] = {r.min.x, kBelow, r.min.z};
    const float max[3] = {r.max.x, kAbove, r.max.z};
    rcMarkBoxArea(&context, min, max, area, field);
}

// Whether the segment a-b meets the rectangle, and where along it (0..1) it enters and leaves.
bool Crosses(const Engine::Vector3& a, const Engine::Vector3& b, const FloorRect& r, float& enter, float& leave) {
    // Starts with the whole segment and lets each axis narrow it. From x = 0 to x = 10, a
    // rectangle from 4 to 5 leaves 0.4 to 0.5.
    enter = 0.0f;
    leave = 1.0f;
    const float from[2] = {a.x, a.z};
    const float delta[2] = {b.x - a.x, b.z - a.z};
    const float low[2] = {r.min.x, r.min.z};
    const float high[2] = {r.max.x, r.max.z};
    for (int axis = 0; axis < 2; ++axis) {
        // A segment parallel to this axis's edges has nothing to divide by: it either lies between
        // them all along or misses.
        if (std::abs(delta[axis]) < 1e-6f) {
            if (from[axis] < low[axis] || from[axis] > high[axis]) return false;
            continue;
        }
        float t0 = (low[axis] - from[axis]) / delta[axis];
        float t1 = (high[axis] - from[axis]) / delta[axis];
        // Walking towards lower coordinates meets the high edge first.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// Drops the height Detour reports, which comes from the voxel grid, so that results lie at y = 0.
Engine::Vector3 Floor(const float* p) { return {p[0], 0.0f, p[2]}; }

}  // namespace

// Build fills this once and the queries only read the doors and the mesh. The mesh is declared
// before the query that points at it, so the query is destroyed first. A default-made Detail
// stands for a mesh that could not be built.
struct NavigationMesh::Detail {
    std::vector<NavigationDoor> doors;
    std::vector<int> polygonDoor;  // by polygon index: index into doors, or -1
    Owned<dtNavMesh> mesh;
    Owned<dtNavMeshQuery> query;  // keeps search state: used under the lock
    dtQueryFilter filter;
    mutable std::mutex lock;

    // May throw with the members half filled, so the caller must discard this object then.
    void Build(const BuildingLayout& layout);
    // Needs a built query and the lock held. Returns 0 when nothing lies within reach; `snapped`
    // counts only with a polygon.
    dtPolyRef Snap(const Engine::Vector3& point, float reach, float* snapped) const;
    int DoorOf(dtPolyRef polygon) const;
    // The corridor's doors in the order it passes them, each once.
    std::vector<int> DoorsAlong(const dtPolyRef* corridor, int count) const;
    void AddLeg(const Engine::Vector3& a, const Engine::Vector3& b, const std::vector<int>& doors,
                std::vector<Corner>& corners) const;
};

void NavigationMesh::Detail::Build(const BuildingLayout& layout) {
    const NavigationGeometry geometry = NavigationGeometry::Of(layout);
    // The bounds below are taken from the vertices, so there must be at least one rectangle.
    Check(!geometry.floors.empty(), "no floor");
    doors = geometry.doors;

    std::vector<float> vertices;
    std::vector<int> triangles;
    for (const FloorRect& r : geometry.floors) AddFloor(r, vertices, triangles);
    float min[3];
    float max[3];
    rcCalcBounds(vertices.data(), static_cast<int>(vertices.size() / 3), min, max);
    // The floor is flat and its own bounds have no height, so the fixed range replaces them.
    min[1] = kBelow;
    max[1] = kAbove;
    int width = 0;
    int height = 0;
    rcCalcGridSize(min, max, kCellSize, &width, &height);

    // Climb rounds down and headroom rounds up, both to the strict side: 3 and 18 cells.
    const int climb = static_cast<int>(std::floor(kAgentClimb / kCellHeight));
    const int headroom = Cells(kAgentHeight, kCellHeight);
    rcContext context(false);
    Owned<rcHeightfield> solid(rcAllocHeightfield());
    Check(solid && rcCreateHeightfield(&context, *solid, width, height, min, max, kCellSize, kCellHeight),
          "heightfield");
    const std::vector<unsigned char> walkable(triangles.size() / 3, RC_WALKABLE_AREA);
    Check(rcRasterizeTriangles(&context, vertices.data(), static_cast<int>(vertices.size() / 3), triangles.data(),
                               walkable.data(), static_cast<int>(walkable.size()), *solid, climb),
          "floor");

    Owned<rcCompactHeightfield> field(rcAllocCompactHeightfield());
    Check(field && rcBuildCompactHeightfield(&context, headroom, climb, *solid, *field), "compact heightfield");
    // Solids must become null before the erosion, which keeps its distance from null cells;
    // otherwise the mesh would run right up to the walls.
    for (const FloorRect& r : geometry.solids) MarkBox(context, r, RC_NULL_AREA, *field);
    Check(rcErodeWalkableArea(&context, Cells(kAgentRadius, kCellSize), *field), "clearance");
    // Recast leaves null cells null here, so a door keeps the clearance from its sides: an opening
    // 1 m wide is walkable over about 0.2 m.
    for (const NavigationDoor& door : doors) MarkBox(context, door.gap, kDoorArea, *field);
    Check(rcBuildDistanceField(&context, *field) &&
              rcBuildRegions(&context, *field, 0, kMinRegionCells, kMergeRegionCells),
          "regions");

    Owned<rcContourSet> contours(rcAllocContourSet());
    Check(contours && rcBuildContours(&context, *field, kMaxContourError, kMaxEdgeCells, *contours), "contours");
    Owned<rcPolyMesh> polygons(rcAllocPolyMesh());
    Check(polygons && rcBuildPolyMesh(&context, *contours, kVerticesPerPolygon, *polygons) && polygons->npolys > 0,
          "polygons");

    // Each door polygon learns its door from its middle.
    polygonDoor.assign(static_cast<std::size_t>(polygons->npolys), -1);
    for (int i = 0; i < polygons->npolys; ++i) {
        const bool door = polygons->areas[i] == kDoorArea;
        // The query filter passes only polygons with an included flag, so plain floor needs one
        // too.
        polygons->flags[i] = door ? kDoorFlag : kWalkFlag;
        if (!door) continue;
        // Each polygon takes twice kVerticesPerPolygon entries: its vertex indices, then its
        // neighbours. Polygon 2 starts at entry 24.
        const unsigned short* polygon = &polygons->polys[i * 2 * kVerticesPerPolygon];
        FloorPoint middle;
        int count = 0;
        // Polygons with fewer than six vertices end at the null index.
        for (; count < kVerticesPerPolygon && polygon[count] != RC_MESH_NULL_IDX; ++count) {
            const unsigned short* v = &polygons->verts[polygon[count] * 3];
            // Vertices are stored in cells from the mesh's low corner: cell 25 with a corner at -3
            // m is -0.5 m.
            middle.x += polygons->bmin[0] + v[0] * polygons->cs;
            middle.z += polygons->bmin[2] + v[2] * polygons->cs;
        }
        middle = {middle.x / static_cast<float>(count), middle.z / static_cast<float>(count)};
        for (std::size_t d = 0; d < doors.size(); ++d) {
            const FloorRect& gap = doors[d].gap;
            // Polygon edges follow the cells, not the exact gap, so the gap is widened by one cell
            // before the test.
            const FloorRect near{{gap.min.x - kCellSize, gap.min.z - kCellSize},
                                 {gap.max.x + kCellSize, gap.max.z + kCellSize}};
            if (near.Contains(middle)) polygonDoor[static_cast<std::size_t>(i)] = static_cast<int>(d);
        }
    }

    // Zeroed fields mean no off-mesh links and no detail mesh; Detour then makes plain triangles
    // from the polygons.
    dtNavMeshCreateParams params{};
    params.verts = polygons->verts;
    params.vertCount = polygons->nverts;
    params.polys = polygons->polys;
    params.polyAreas = polygons->areas;
    params.polyFlags = polygons->flags;
    params.polyCount = polygons->npolys;
    params.nvp = polygons->nvp;
    params.walkableHeight = kAgentHeight;
    params.walkableRadius = kAgentRadius;
    params.walkableClimb = kAgentClimb;
    rcVcopy(params.bmin, polygons->bmin);
    rcVcopy(params.bmax, polygons->bmax);
    params.cs = kCellSize;
    params.ch = kCellHeight;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    Check(dtCreateNavMeshData(&params, &data, &size), "tile");
    mesh.reset(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh owns the tile data once init succeeds; on failure it is
    // freed here.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        throw BuildFailure{"navigation mesh"};
    }
    query.reset(dtAllocNavMeshQuery());
    Check(query && dtStatusSucceed(query->init(mesh.get(), kMaxSearchNodes)), "query");
    // Doors are included, and area costs stay at Detour's default, so a door costs a path no more
    // than open floor.
    filter.setIncludeFlags(kWalkFlag | kDoorFlag);
}

dtPolyRef NavigationMesh::Detail::Snap(const Engine::Vector3& point, float reach, float* snapped) const {
    const float centre[3] = {point.x, kFloorY, point.z};
    const float extents[3] = {reach, kQueryHalfHeight, reach};
    dtPolyRef polygon = 0;
    // A search that finds nothing still succeeds, with polygon 0, Detour's null reference.
    if (dtStatusFailed(query->findNearestPoly(centre, extents, &filter, &polygon, snapped)) || polygon == 0) return 0;
    const float dx = snapped[0] - point.x;
    const float dz = snapped[2] - point.z;
    // The search area is a box whose corners lie beyond `reach`. With a reach of 1, a point off by
    // 0.9 on both axes is 1.27 m away and is refused.
    return dx * dx + dz * dz <= reach * reach ? polygon : 0;
}

// The mesh is a single tile, so the index inside the tile is also the index into polygonDoor.
int NavigationMesh::Detail::DoorOf(dtPolyRef polygon) const {
    const unsigned int index = mesh->decodePolyIdPoly(polygon);
    return index < polygonDoor.size() ? polygonDoor[index] : -1;
}

std::vector<int> NavigationMesh::Detail::DoorsAlong(const dtPolyRef* corridor, int count) const {
    std::vector<int> passed;
    for (int i = 0; i < count; ++i) {
        const int door = DoorOf(corridor[i]);
        // One gap may be cut into several polygons, which must not list the door twice.
        if (door >= 0 && std::find(passed.begin(), passed.end(), door) == passed.end()) passed.push_back(door);
    }
    return passed;
}

// The corner at `a` heads for `b`. A leg through more than one door gets a corner between each two,
// so that every corner names at most the one door ahead of it.
void NavigationMesh::Detail::AddLeg(const Engine::Vector3& a, const Engine::Vector3& b,
                                    const std::vector<int>& passed, std::vector<Corner>& corners) const {
    // `enter` and `leave` are fractions of the leg; `door` indexes `doors`, not the layout's
    // openings.
    struct Crossing {
        float enter;
        float leave;
        int door;
    };
    std::vector<Crossing> crossings;
    // The corridor's doors belong to the whole path; only those this leg really cuts are kept.
    for (int door : passed) {
        Crossing c{0.0f, 0.0f, door};
        if (Crosses(a, b, doors[static_cast<std::size_t>(door)].gap, c.enter, c.leave)) crossings.push_back(c);
    }
    // The split points below lie between neighbours, so the crossings must be in walking order.
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& x, const Crossing& y) { return x.enter < y.enter; });
    Corner corner{a, crossings.empty() ? -1 : doors[static_cast<std::size_t>(crossings.front().door)].opening};
    corners.push_back(corner);
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        // Halfway between leaving one gap and entering the next: left at 0.3 and entered at 0.7
        // puts the corner at 0.5.
        const float t = (crossings[i - 1].leave + crossings[i].enter) / 2.0f;
        corners.push_back({a + (b - a) * t, doors[static_cast<std::size_t>(crossings[i].door)].opening});
    }
}

// Build errors do not leave the constructor: they are logged, and a fresh Detail replaces the
// half-built one.
NavigationMesh::NavigationMesh(const BuildingLayout& layout) : detail_(std::make_unique<Detail>()) {
    try {
        detail_->Build(layout);
    } catch (const BuildingDataError& e) {
        Engine::Debug::LogError("navigation mesh of '" + layout.name + "' not built: " +
                                std::string(BuildingErrorText(e.id)) + ": " + e.what());
        detail_ = std::make_unique<Detail>();
    } catch (const BuildFailure& e) {
        Engine::Debug::LogError("navigation mesh of '" + layout.name + "' not built: " + e.step + " failed");
        detail_ = std::make_unique<Detail>();
    }
}

NavigationMesh::~NavigationMesh() = default;

std::optional<Engine::Vector3> NavigationMesh::Nearest(const Engine::Vector3& point, float reach) const {
    // Written as a negated comparison so that a NaN reach is refused along with zero and negative
    // ones.
    if (!detail_->query || !(reach > 0.0f)) return std::nullopt;
    const std::lock_guard guard(detail_->lock);
    float snapped[3];
    if (detail_->Snap(point, reach, snapped) == 0) return std::nullopt;
    return Floor(snapped);
}

std::vector<NavigationMesh::Corner> NavigationMesh::FindPath(const Engine::Vector3& from,
                                                             const Engine::Vector3& to) const {
    Detail& d = *detail_;
    if (!d.query) return {};
    const std::lock_guard guard(d.lock);
    float start[3];
    float end[3];
    const dtPolyRef startPolygon = d.Snap(from, kEndReach, start);
    const dtPolyRef endPolygon = d.Snap(to, kEndReach, end);
    if (startPolygon == 0 || endPolygon == 0) return {};

    std::vector<dtPolyRef> corridor(kMaxPathPolygons);
    int length = 0;
    const dtStatus found = d.query->findPath(startPolygon, endPolygon, start, end, &d.filter, corridor.data(),
                                             &length, kMaxPathPolygons);
    // For a target that cannot be reached, Detour succeeds with a corridor to the nearest polygon
    // it found, so the last polygon must be checked.
    if (dtStatusFailed(found) || length == 0 || corridor[static_cast<std::size_t>(length - 1)] != endPolygon)
        return {};

    std::vector<float> points(kMaxCorners * 3);
    int count = 0;
    if (dtStatusFailed(d.query->findStraightPath(start, end, corridor.data(), length, points.data(), nullptr,
                                                 nullptr, &count, kMaxCorners)) ||
        count == 0)
        return {};

    const std::vector<int> passed = d.DoorsAlong(corridor.data(), length);
    std::vector<Corner> corners;
    // `count` points make count - 1 legs; a single point makes none, and only the closing corner
    // is added.
    for (int i = 0; i + 1 < count; ++i)
        d.AddLeg(Floor(&points[static_cast<std::size_t>(i) * 3]), Floor(&points[static_cast<std::size_t>(i + 1) * 3]),
                 passed, corners);
    corners.push_back({Floor(&points[static_cast<std::size_t>(count - 1) * 3]), -1});
    return corners;
}

bool NavigationMesh::Walkable(const Engine::Vector3& from, const Engine::Vector3& to) const {
    Detail& d = *detail_;
    if (!d.query) return false;
    const std::lock_guard guard(d.lock);
    float start[3];
    float end[3];
    const dtPolyRef startPolygon = d.Snap(from, kEndReach, start);
    if (startPolygon == 0 || d.Snap(to, kEndReach, end) == 0) return false;
    // Detour sets this to the fraction of the way at which a wall stops the ray, or to a huge
    // value when the ray arrives, hence the test for more than 1.
    float hit = 0.0f;
    float normal[3];
    int visited = 0;
    // The polygons passed are not needed, so their buffer is null with size 0; the status still
    // counts as success.
    return dtStatusSucceed(
               d.query->raycast(startPolygon, start, end, &d.filter, &hit, normal, nullptr, &visited, 0)) &&
           hit > 1.0f;
}
