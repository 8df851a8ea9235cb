/*
 * Builds a map around a followed object: world x and z are taken relative to the centre, turned by
 * the target's heading if asked, scaled, and placed around the middle of the rect. Follow stores
 * the centre and heading that ToMap reads, so icons and plan lines both show the target as of the
 * last Follow. AppendDrawItems appends the background first, then walls, doors, item areas and
 * icons.
 */
#include "platform/kits/minimap/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace Engine {

// Maps on inactive objects are not found, because the search skips them; if several enabled maps
// share an id, the one on the earliest created object is returned.
MiniMap* MiniMap::Find(World& world, int id) {
    for (MiniMap* map : world.FindObjectsOfType<MiniMap>())
        if (map->enabled() && map->mapId == id) return map;
    return nullptr;
}

void MiniMap::SetTarget(GameObject* target) {
    target_ = Ref<GameObject>(target);
    // Follows at once, so that the centre and heading already fit the new target when this
    // returns.
    Follow();
}

void MiniMap::Follow() {
    GameObject* t = target_.Get();
    // Without a target the last centre and heading stay, so the map holds still instead of jumping
    // to the origin.
    if (!t) return;
    center_ = t->transform().position();
    const Vector3 f = t->transform().forward();
    // The angle runs from +z towards +x: facing +z gives 0, facing +x gives atan2(1, 0), which is
    // 90 degrees.
    yaw_ = glm::degrees(std::atan2(f.x, f.z));
}

Vector3 MiniMap::minimapPosition() const { return rectTransform().anchoredPosition3D(); }

void MiniMap::SetMinimapPosition(const Vector3& position) { rectTransform().SetAnchoredPosition3D(position); }

float MiniMap::MapRadius() const {
    const UiRect r = rectTransform().rect();
    // The shorter side decides, so the circle fits the rect: 200 by 100 gives a radius of 50.
    return 0.5f * std::min(r.width, r.height);
}

Vector2 MiniMap::ToMap(const Vector3& world) const {
    const Vector3 d = world - center_;
    Vector2 p(d.x, d.z);
    if (rotateWithTarget) {
        const float a = glm::radians(yaw_);
        // Turns the offset so that the target's heading points up on the map: at yaw 90 an offset
        // of (1, 0), straight ahead, becomes (0, 1).
        p = {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
    }
    return p * Scale();
}

std::optional<MiniMap::Placement> MiniMap::Locate(const MiniMapItem& item) const {
    const Vector2 p = ToMap(item.transform().position());
    const Vector2 half = 0.5f * rectTransform().rect().size();
    const float radius = MapRadius();
    const float length = glm::length(p);
    const bool inside = circular ? length <= radius : std::fabs(p.x) <= half.x && std::fabs(p.y) <= half.y;
    if (inside) return Placement{p, false};
    if (!item.clampToBorder()) return std::nullopt;
    // A round map shortens the offset and keeps its direction: with radius 50, (60, 80) has length
    // 100 and becomes (30, 40). A rectangular map limits each axis by itself, so the direction may
    // change: with half size 50, (100, 20) becomes (50, 20).
    return Placement{circular ? p * (radius / length) : glm::clamp(p, -half, half), true};
}

std::optional<std::pair<Vector2, Vector2>> MiniMap::Clip(Vector2 a, Vector2 b, float inset) const {
    // The line is a + t (b - a) for t in [0, 1]; narrow t to the part inside the edge.
    const Vector2 d = b - a;
    float t0 = 0.0f, t1 = 1.0f;
    if (circular) {
        const float r = MapRadius() - inset;
        // Coefficients of |a + t d|² = r², whose roots are where the line crosses the circle. With
        // r = 5, a = (-10, 0) and b = (10, 0) they are 400, -400 and 75, so t runs from 0.25 to
        // 0.75 and the part kept is (-5, 0) to (5, 0).
        const float qa = glm::dot(d, d), qb = 2.0f * glm::dot(a, d), qc = glm::dot(a, a) - r * r;
        // Both ends coincide, so the divisions by qa below would be by zero; the point is kept if
        // it lies within the circle.
        if (qa <= 0.0f) return qc <= 0.0f ? std::optional(std::pair{a, b}) : std::nullopt;
        const float disc = qb * qb - 4.0f * qa * qc;
        // The line misses the circle or only touches it; leaving here also keeps the square root
        // off negative numbers.
        if (r <= 0.0f || disc <= 0.0f) return std::nullopt;
        const float root = std::sqrt(disc);
        t0 = std::max(t0, (-qb - root) / (2.0f * qa));
        t1 = std::min(t1, (-qb + root) / (2.0f * qa));
    } else {
        const Vector2 half = 0.5f * rectTransform().rect().size() - Vector2(inset);
        for (int axis = 0; axis < 2; ++axis) {
            // The line hardly moves along this axis, so dividing by d would be useless: it is
            // either outside for its whole length or not limited by this axis.
            if (std::fabs(d[axis]) < 1e-6f) {
                if (std::fabs(a[axis]) > half[axis]) return std::nullopt;
                continue;
            }
            float lo = (-half[axis] - a[axis]) / d[axis], hi = (half[axis] - a[axis]) / d[axis];
            // A line running in the negative direction meets the upper edge first, which gives the
            // bounds in reverse.
            if (lo > hi) std::swap(lo, hi);
            t0 = std::max(t0, lo);
            t1 = std::min(t1, hi);
        }
    }
    // Nothing is left, for example when the line is within the width only before it comes within
    // the height.
    if (t0 >= t1) return std::nullopt;
    return std::pair{a + t0 * d, a + t1 * d};
}

std::vector<MiniMapSegment> MiniMap::PlanHere() const {
    const MiniMapPlan* plan = world().FindObjectOfType<MiniMapPlan>();
    return plan ? plan->FloorAt(center_) : std::vector<MiniMapSegment>{};
}

std::vector<Vector2> MiniMap::PlanLines(MiniMapLineKind kind, float inset) const {
    return PlanLines(PlanHere(), kind, inset);
}

std::vector<Vector2> MiniMap::PlanLines(const std::vector<MiniMapSegment>& plan, MiniMapLineKind kind,
                                        float inset) const {
    // Points come in pairs, two for each visible segment, so the count is even.
    std::vector<Vector2> out;
    for (const MiniMapSegment& s : plan) {
        if (s.kind != kind) continue;
        if (const auto part = Clip(ToMap(s.from), ToMap(s.to), inset)) {
            out.push_back(part->first);
            out.push_back(part->second);
        }
    }
    return out;
}

std::optional<Vector2> MiniMap::MapPosition(const MiniMapItem& item) const {
    const auto placement = Locate(item);
    return placement ? std::optional<Vector2>(placement->position) : std::nullopt;
}

std::vector<MiniMapIcon> MiniMap::Icons() const {
    std::vector<MiniMapIcon> out;
    for (MiniMapItem* item : world().FindObjectsOfType<MiniMapItem>()) {
        if (!item->visible()) continue;
        const auto placement = Locate(*item);
        if (!placement) continue;
        MiniMapIcon icon;
        icon.item = Ref<MiniMapItem>(item);
        icon.mapPosition = placement->position;
        icon.onBorder = placement->onBorder;
        icon.sprite = item->drawnIcon();
        icon.color = item->drawnColor();
        icon.size = item->iconSize();
        // The area is a world distance and is scaled with the map, while the icon size above is
        // not; 0 tells the drawing code to skip the area.
        icon.areaRadius = item->areaShown() ? item->areaRadius() * Scale() : 0.0f;
        icon.areaColor = item->areaColor();
        out.push_back(std::move(icon));
    }
    return out;
}

void MiniMap::AppendDrawItems(std::vector<UiDrawItem>& out) const {
    const RectTransform& rt = rectTransform();
    const UiRect screen = rt.screenRect();
    // Positions go through TransformPoint, but plain widths and sizes need this factor to become
    // screen units.
    const float toScreen = rt.lossyScale().y;
    UiDrawItem back;
    back.kind = circular ? UiDrawKind::Circle : UiDrawKind::Image;
    back.source = Ref<Graphic>(const_cast<MiniMap*>(this));
    back.rect = screen;
    back.color = drawnColor();
    back.sprite = background_;
    out.push_back(back);
    // Icons are centred on their map position; local map space has its origin at the rect's centre.
    const Vector2 origin = rt.rect().center();
    auto place = [&](Vector2 mapPosition, float size) {
        const Vector2 centre(transform().TransformPoint({origin + mapPosition, 0.0f}));
        const float s = size * toScreen;
        return UiRect{centre.x - 0.5f * s, centre.y - 0.5f * s, s, s};
    };
    const float alpha = CanvasGroup::AlphaAt(gameObject());
    const std::vector<MiniMapSegment> plan = PlanHere();
    for (const auto& [kind, color] :
         {std::pair{MiniMapLineKind::Wall, wallColor}, {MiniMapLineKind::Door, doorColor}}) {
        // Copying the background item carries over its source, so every item appended here names
        // this map as its origin.
        UiDrawItem lines = back;
        lines.kind = UiDrawKind::Lines;
        lines.sprite = nullptr;
        lines.color = color;
        lines.color.a *= alpha;
        lines.clip = screen;
        lines.lineWidth = planLineWidth * toScreen;
        // Clipping half a line width inside the edge keeps the stroke's full thickness on the map:
        // a width of 4 moves the limit in by 2.
        for (const Vector2& p : PlanLines(plan, kind, 0.5f * planLineWidth))
            lines.points.emplace_back(transform().TransformPoint({origin + p, 0.0f}));
        if (!lines.points.empty()) out.push_back(std::move(lines));
    }
    const std::vector<MiniMapIcon> icons = Icons();
    // Areas get a pass of their own, so that every area is appended before the first marker.
    for (const MiniMapIcon& icon : icons) {
        if (icon.areaRadius <= 0.0f) continue;
        UiDrawItem circle = back;
        circle.kind = UiDrawKind::Circle;
        // The helper takes a full width, hence twice the radius.
        circle.rect = place(icon.mapPosition, 2.0f * icon.areaRadius);
        circle.color = icon.areaColor;
        circle.color.a *= alpha;
        circle.sprite = nullptr;
        circle.clip = screen;
        out.push_back(circle);
    }
    for (const MiniMapIcon& icon : icons) {
        UiDrawItem marker = back;
        marker.kind = UiDrawKind::Image;
        marker.rect = place(icon.mapPosition, icon.size);
        marker.color = icon.color;
        marker.color.a *= alpha;
        marker.sprite = icon.sprite;
        marker.clip = screen;
        out.push_back(marker);
    }
}

}  // namespace Engine
