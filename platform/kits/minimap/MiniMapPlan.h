// The floor plan the minimaps draw under their items: the walls and doors of a building as lines
// on the floor, set once when the building is placed. A line either lies in the world or in the
// space of a frame object (a door's leaf turns with its hinge, so the plan shows it open or shut).
// The maps draw the lines of the floor their centre stands on: a line's floor is the height of its
// ends, and a floor reaches up `storeyHeight`.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Engine {

enum class MiniMapLineKind { Wall, Door };

struct MiniMapLine {
    Vector3 from{0.0f};
    Vector3 to{0.0f};
    MiniMapLineKind kind = MiniMapLineKind::Wall;
    std::optional<Ref<GameObject>> frame;  // none: from and to are world points
};

// A line's ends in the world.
struct MiniMapSegment {
    Vector3 from;
    Vector3 to;
    MiniMapLineKind kind;
};

class MiniMapPlan final : public Component {
public:
    explicit MiniMapPlan(GameObject& owner) : Component(owner) {}

    float storeyHeight = 3.0f;

    void Add(MiniMapLine line) { lines_.push_back(std::move(line)); }
    const std::vector<MiniMapLine>& lines() const { return lines_; }
    // The lines of the floor a point stands on, in the world (a line whose frame is gone is left out).
    std::vector<MiniMapSegment> FloorAt(const Vector3& point) const;

private:
    std::vector<MiniMapLine> lines_;
};

}  // namespace Engine
