/*
 * Answers questions about a building plan by area or opening index, with the walkable middle of
 * each area worked out once at construction.
 */
#include "bots/BotMap.h"

#include <algorithm>

namespace {

const std::string kNoName;

Engine::Vector3 Middle(const FloorRect& rect) {
    return {(rect.min.x + rect.max.x) * 0.5f, 0.0f, (rect.min.z + rect.max.z) * 0.5f};
}

}  // namespace

BotMap::BotMap(BuildingLayout layout, NavigationCache* cache)
    : layout_(std::move(layout)),
      mesh_(cache ? cache->For(layout_) : std::make_shared<const NavigationMesh>(layout_)) {
    for (const LayoutArea& area : layout_.areas) {
        const Engine::Vector3 middle = Middle(area.rect);
        // The search reaches half the shorter side: 2 metres in a room of 4 by 10. If no floor is
        // found, the plain middle is kept.
        const float reach = 0.5f * std::min(area.rect.max.x - area.rect.min.x, area.rect.max.z - area.rect.min.z);
        middles_.push_back(mesh_->Nearest(middle, reach).value_or(middle));
    }
}

std::optional<int> BotMap::AreaAt(const Engine::Vector3& point) const {
    for (std::size_t i = 0; i < layout_.areas.size(); ++i)
        if (layout_.areas[i].rect.Contains({point.x, point.z})) return static_cast<int>(i);
    return std::nullopt;
}

// An index out of range throws here, while DoorName answers it with an empty name.
Engine::Vector3 BotMap::AreaMiddle(int area) const { return middles_.at(static_cast<std::size_t>(area)); }

const std::string& BotMap::DoorName(int index) const {
    if (index < 0 || index >= static_cast<int>(layout_.openings.size())) return kNoName;
    const LayoutOpening& opening = layout_.openings[static_cast<std::size_t>(index)];
    return opening.kind == OpeningKind::Door ? opening.name : kNoName;
}
