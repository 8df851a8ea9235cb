#include "platform/kits/minimap/MiniMapPlan.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Engine {

std::vector<MiniMapSegment> MiniMapPlan::FloorAt(const Vector3& point) const {
    // A little below the floor still counts: a walker's feet may sink into it between steps.
    constexpr float kBelowFloor = 0.5f;
    std::vector<MiniMapSegment> out;
    for (const MiniMapLine& line : lines_) {
        MiniMapSegment s{line.from, line.to, line.kind};
        if (line.frame) {
            GameObject* frame = line.frame->Get();
            if (!frame) continue;
            s.from = frame->transform().TransformPoint(line.from);
            s.to = frame->transform().TransformPoint(line.to);
        }
        const float floor = std::min(s.from.y, s.to.y);
        if (point.y >= floor - kBelowFloor && point.y < floor + storeyHeight) out.push_back(s);
    }
    return out;
}

}  // namespace Engine
