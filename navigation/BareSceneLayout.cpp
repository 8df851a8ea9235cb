/*
 * Takes the scene's floor extent, widens it by the margin on all four sides and uses that one
 * rectangle as both bounds and only area.
 */
#include "navigation/BareSceneLayout.h"

namespace {

// Floor left round the outermost spots, metres.
constexpr float kMargin = 5.0f;

}  // namespace

BuildingLayout BareSceneLayout(const BareMatchSceneDesc& desc) {
    const auto [low, high] = BareMatchScene::FloorExtent(desc);
    BuildingLayout layout;
    layout.name = "BareGrid";
    layout.bounds = {{low.x - kMargin, low.y - kMargin}, {high.x + kMargin, high.y + kMargin}};
    layout.areas.push_back({.name = "Grid", .rect = layout.bounds});
    return layout;
}
