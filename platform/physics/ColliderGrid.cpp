/*
 * Files colliders under the square floor cells their boxes cover and answers which ones lie near a
 * given box. Place works out the new GridPlace and, when it differs from the one stored in the
 * proxy, unfiles and files again. The proxy's gridPlace has to match the lists, as Drop finds the
 * entries through it. The lists hold plain pointers, so a proxy must be removed before it is
 * freed.
 */
#include "platform/physics/ColliderGrid.h"

#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/ColliderProxy.h"

namespace Engine {

namespace {

constexpr float kCellSize = 3.0f;       // metres
constexpr long kMostCells = 256;        // a box over more cells goes to the wide list
constexpr float kFarthestBox = 1.0e6f;     // so is one reaching beyond this from the origin

// floor rather than a plain cast, which rounds toward zero: -1 m belongs to cell -1, not to cell
// 0.
int CellIndex(float v) { return static_cast<int>(std::floor(v / kCellSize)); }

// The cells the box covers, when it is near enough and covers few enough of them.
bool CellRange(const b2AABB& box, GridPlace& place) {
    const auto near = [](float v) { return v >= -kFarthestBox && v <= kFarthestBox; };  // false for NaN
    if (!near(box.lowerBound.x) || !near(box.lowerBound.y) || !near(box.upperBound.x) ||
        !near(box.upperBound.y))
        return false;
    place.x0 = CellIndex(box.lowerBound.x);
    place.y0 = CellIndex(box.lowerBound.y);
    place.x1 = CellIndex(box.upperBound.x);
    place.y1 = CellIndex(box.upperBound.y);
    // Both ends count: 0 to 45 m is cells 0 to 15, so a 45 m square from the origin covers 16 * 16
    // = 256 cells and just fits.
    const long cells = (static_cast<long>(place.x1) - place.x0 + 1) * (static_cast<long>(place.y1) - place.y0 + 1);
    return cells > 0 && cells <= kMostCells;
}

std::uint64_t Key(int x, int y) {
    // Without the uint32 step a negative y would be sign-extended over the half that holds x.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

}  // namespace

b2AABB ColliderGrid::BoxOf(const ColliderProxy& proxy) {
    b2AABB box = proxy.PartBox(0);
    for (int i = 1; i < proxy.partCount(); ++i) box.Combine(proxy.PartBox(i));
    return box;
}

void ColliderGrid::Place(ColliderProxy& proxy) {
    GridPlace place;
    if (proxy.on()) {
        proxy.gridBox = BoxOf(proxy);
        place.kind = CellRange(proxy.gridBox, place) ? GridPlace::Kind::Cells : GridPlace::Kind::Wide;
        // CellRange may have written a range before refusing; zeroing it lets two wide places
        // compare equal.
        if (place.kind == GridPlace::Kind::Wide) place.x0 = place.y0 = place.x1 = place.y1 = 0;
    }
    if (place == proxy.gridPlace) return;
    // Drop reads the old place, so it runs before Take overwrites it.
    Drop(proxy);
    Take(proxy, place);
}

void ColliderGrid::Remove(ColliderProxy& proxy) { Drop(proxy); }

std::vector<ColliderProxy*>& ColliderGrid::Cell(int x, int y) { return cells_[Key(x, y)]; }

void ColliderGrid::Take(ColliderProxy& proxy, const GridPlace& place) {
    proxy.gridPlace = place;
    if (place.kind == GridPlace::Kind::Wide) wide_.push_back(&proxy);
    if (place.kind != GridPlace::Kind::Cells) return;
    for (int x = place.x0; x <= place.x1; ++x)
        for (int y = place.y0; y <= place.y1; ++y) Cell(x, y).push_back(&proxy);
}

void ColliderGrid::Drop(ColliderProxy& proxy) {
    const GridPlace& place = proxy.gridPlace;
    if (place.kind == GridPlace::Kind::Wide) std::erase(wide_, &proxy);
    if (place.kind == GridPlace::Kind::Cells)
        for (int x = place.x0; x <= place.x1; ++x)
            for (int y = place.y0; y <= place.y1; ++y) std::erase(Cell(x, y), &proxy);
    proxy.gridPlace = {};
}

void ColliderGrid::Near(const b2AABB& box, std::vector<ColliderProxy*>& out) {
    ++search_;
    const auto hand = [&](ColliderProxy* p) {
        // A collider sits in every cell it covers; the search number lets it through once.
        if (p->gridSearch == search_) return;
        p->gridSearch = search_;
        out.push_back(p);
    };
    for (ColliderProxy* p : wide_) hand(p);
    GridPlace range;
    if (!CellRange(box, range)) {  // a box too wide for the cells looks at every one
        for (const auto& [key, cell] : cells_)
            for (ColliderProxy* p : cell) hand(p);
        return;
    }
    for (int x = range.x0; x <= range.x1; ++x)
        for (int y = range.y0; y <= range.y1; ++y) {
            // find, because Cell would create an empty entry for each unused cell searched.
            auto it = cells_.find(Key(x, y));
            if (it == cells_.end()) continue;
            for (ColliderProxy* p : it->second) hand(p);
        }
}

}  // namespace Engine
