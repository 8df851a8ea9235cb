// A minimap on the screen: a round (or square) window onto the floor plane around a target, which
// it follows in LateUpdate. Items of every scene object with a visible MiniMapItem are drawn on it,
// over the floor plan of the world's MiniMapPlan (when there is one): the walls and doors of the
// floor the centre stands on, cut off at the map's edge.
//
// Map space: map units from the map's centre, x to the right and y up; the map's rectangle spans
// worldRadius world units from its centre to its edge. North-up maps put world +z up; maps that
// turn with the target put the target's forward up.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/kits/minimap/MiniMapItem.h"
#include "platform/kits/minimap/MiniMapPlan.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Engine {

struct MiniMapIcon {
    Ref<MiniMapItem> item;
    Vector2 mapPosition{0.0f};
    bool onBorder = false;  // clamped to the edge
    std::shared_ptr<const Sprite> sprite;
    Color color;
    float size = 0.0f;        // map units
    float areaRadius = 0.0f;  // map units; 0 when the item shows no circle
    Color areaColor;
};

class MiniMap final : public Graphic {
public:
    explicit MiniMap(GameObject& owner) : Graphic(owner) {}

    // The active map with this id, if any.
    static MiniMap* Find(World& world, int id);

    int mapId = 0;
    float worldRadius = 40.0f;
    bool rotateWithTarget = false;
    bool circular = true;
    // The plan's strokes: colours and width in map units.
    Color wallColor{0.55f, 0.55f, 0.6f, 0.9f};
    Color doorColor{0.75f, 0.5f, 0.25f, 0.9f};
    float planLineWidth = 2.0f;

    GameObject* target() const { return target_.Get(); }
    // Follows the object from now on (the centre moves to it at once).
    void SetTarget(GameObject* target);
    // The world point at the map's centre.
    Vector3 center() const { return center_; }

    // The map's place on the screen: the anchored position (with depth) of its rectangle.
    Vector3 minimapPosition() const;
    void SetMinimapPosition(const Vector3& position);

    const std::shared_ptr<const Sprite>& background() const { return background_; }
    void SetBackground(std::shared_ptr<const Sprite> sprite) { background_ = std::move(sprite); }

    // Where an item is on this map; empty when it lies beyond the edge and is not clamped.
    std::optional<Vector2> MapPosition(const MiniMapItem& item) const;
    // Every visible item on the map, in the scene's creation order.
    std::vector<MiniMapIcon> Icons() const;
    // The plan's lines of one kind on the map, as pairs of map points, cut off `inset` map units
    // inside the edge; lines wholly beyond it are left out.
    std::vector<Vector2> PlanLines(MiniMapLineKind kind, float inset = 0.0f) const;

    void LateUpdate() override { Follow(); }
    void AppendDrawItems(std::vector<UiDrawItem>& out) const override;

private:
    // The plan's segments of the storey the map's centre is on; none without a plan.
    std::vector<MiniMapSegment> PlanHere() const;
    std::vector<Vector2> PlanLines(const std::vector<MiniMapSegment>& plan, MiniMapLineKind kind,
                                   float inset) const;
    struct Placement {
        Vector2 position;
        bool onBorder;
    };
    std::optional<Placement> Locate(const MiniMapItem& item) const;
    // A world point in map units from the centre, turned with the target when the map turns.
    Vector2 ToMap(const Vector3& world) const;
    // The part of the line from a to b within `inset` of the edge, if any.
    std::optional<std::pair<Vector2, Vector2>> Clip(Vector2 a, Vector2 b, float inset) const;
    void Follow();
    float MapRadius() const;
    float Scale() const { return worldRadius > 0.0f ? MapRadius() / worldRadius : 0.0f; }
    float TargetYaw() const;

    Ref<GameObject> target_;
    Vector3 center_{0.0f};
    float yaw_ = 0.0f;  // degrees, the target's heading at the last follow
    std::shared_ptr<const Sprite> background_;
};

}  // namespace Engine
