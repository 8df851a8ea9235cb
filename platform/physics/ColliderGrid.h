// Internal to platform/physics: the colliders' boxes on the floor filed under square cells, so that
// the colliders near a box are found by looking at a few cells. Box2D's tree serves its own step,
// but the building's long walls and wide zones make each search in it walk most of the tree.
// A collider is filed again only when its box leaves the cells it was filed under; one whose box
// spans too many cells (or is not finite) sits in a list every search looks through.
#pragma once

#include <box2d/b2_collision.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Engine {

struct ColliderProxy;

// Where the grid filed one collider: a range of cells (inclusive), the wide list, or nowhere.
struct GridPlace {
    enum class Kind { None, Cells, Wide };
    Kind kind = Kind::None;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const GridPlace&) const = default;
};

class ColliderGrid {
public:
    // Files the collider under the box around its shapes (kept as its gridBox), or nowhere while
    // it has none.
    void Place(ColliderProxy& proxy);
    void Remove(ColliderProxy& proxy);
    // Appends once each collider whose box may meet `box` (the others do not meet it), in no
    // particular order.
    void Near(const b2AABB& box, std::vector<ColliderProxy*>& out);

private:
    // The box around every shape of the collider (Box2D's for a fixture), which holds it where it is.
    static b2AABB BoxOf(const ColliderProxy& proxy);
    std::vector<ColliderProxy*>& Cell(int x, int y);
    void Take(ColliderProxy& proxy, const GridPlace& place);  // files under place
    void Drop(ColliderProxy& proxy);                          // unfiles from its place

    std::unordered_map<std::uint64_t, std::vector<ColliderProxy*>> cells_;  // looked up, never walked
    std::vector<ColliderProxy*> wide_;
    std::uint64_t search_ = 0;  // counts searches, so that each collider is handed out once per search
};

}  // namespace Engine
