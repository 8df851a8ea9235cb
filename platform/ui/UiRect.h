// An axis-aligned rectangle of the interface: x and y are its lower-left corner (y grows upwards,
// like screen points), width and height its size.
#pragma once

#include <algorithm>
#include <ostream>

#include "platform/core/Math.h"

namespace Engine {

struct UiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + 0.5f * width, y + 0.5f * height}; }
    // Edges included, so that a point on the border of two cells hits the later (upper) one.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    // The common part; zero-sized when they do not meet.
    UiRect Intersect(const UiRect& o) const {
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    static UiRect FromMinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
    friend std::ostream& operator<<(std::ostream& os, const UiRect& r) {
        return os << '(' << r.x << ", " << r.y << ' ' << r.width << 'x' << r.height << ')';
    }
};

}  // namespace Engine
