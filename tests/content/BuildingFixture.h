// The real building, read from the assets and placed in a fresh world with its physics, and a walker
// that finds every place a standing body can reach on the floor.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "content/AssetPaths.h"
#include "content/Building.h"
#include "content/BuildingBuilder.h"
#include "content/BuildingLayoutReader.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace ContentTesting {

inline const BuildingLayout& RealLayout() {
    static const BuildingLayoutResult read = LoadBuildingLayout(BuildingDataFile());
    if (!read.ok()) ADD_FAILURE() << read.message;
    static const BuildingLayout empty;
    return read.ok() ? *read.layout : empty;
}

// A body of 0.6 x 0.6 m footprint standing from 0.1 m to 1.9 m: what a walker must fit through.
inline bool Free(Engine::PhysicsWorld& physics, float x, float z, float halfX = 0.3f, float halfZ = 0.3f) {
    return physics
        .OverlapBox({x, 1.0f, z}, {halfX, 0.9f, halfZ}, Engine::kIdentityRotation, Engine::kAllLayers,
                    Engine::TriggerQuery::Ignore)
        .empty();
}

// Cells of half a metre over the bounds, walked from `start` through free cells to their four
// neighbours. Returns the centres of every cell reached.
class FloorWalker {
public:
    FloorWalker(Engine::PhysicsWorld& physics, const FloorRect& bounds) : physics_(physics), bounds_(bounds) {
        columns_ = static_cast<int>((bounds.max.x - bounds.min.x) / kCell);
        rows_ = static_cast<int>((bounds.max.z - bounds.min.z) / kCell);
    }

    std::vector<FloorPoint> Reach(const FloorPoint& start) {
        std::vector<FloorPoint> reached;
        std::vector<char> seen(static_cast<std::size_t>(columns_ * rows_), 0);
        std::vector<std::pair<int, int>> open{CellOf(start)};
        while (!open.empty()) {
            const auto [c, r] = open.back();
            open.pop_back();
            if (c < 0 || r < 0 || c >= columns_ || r >= rows_) continue;
            char& mark = seen[static_cast<std::size_t>(r * columns_ + c)];
            if (mark) continue;
            mark = 1;
            const FloorPoint p = CentreOf(c, r);
            if (!Free(physics_, p.x, p.z)) continue;
            reached.push_back(p);
            open.insert(open.end(), {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}});
        }
        return reached;
    }

private:
    static constexpr float kCell = 0.5f;
    std::pair<int, int> CellOf(const FloorPoint& p) const {
        return {static_cast<int>((p.x - bounds_.min.x) / kCell),
                static_cast<int>((p.z - bounds_.min.z) / kCell)};
    }
    FloorPoint CentreOf(int c, int r) const {
        return {bounds_.min.x + (c + 0.5f) * kCell, bounds_.min.z + (r + 0.5f) * kCell};
    }

    Engine::PhysicsWorld& physics_;
    FloorRect bounds_;
    int columns_ = 0;
    int rows_ = 0;
};

class BuildingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(layout.walls.empty());
        building = BuildBuilding(world, layout);
        ASSERT_TRUE(building.root);
    }
    Engine::PhysicsWorld& physics() { return world.Local<Engine::PhysicsWorld>(); }
    const LayoutArea* AreaAt(const FloorPoint& p) const {
        for (const LayoutArea& a : layout.areas)
            if (a.rect.Contains(p)) return &a;
        return nullptr;
    }
    const LayoutArea& Area(std::string_view name) const {
        for (const LayoutArea& a : layout.areas)
            if (a.name == name) return a;
        ADD_FAILURE() << "no area " << name;
        return layout.areas.front();
    }
    static FloorPoint FloorOf(const Engine::Ref<Engine::GameObject>& o) {
        const Engine::Vector3 p = o->transform().position();
        return {p.x, p.z};
    }

    const BuildingLayout& layout = RealLayout();
    Engine::World world;
    Building building;
};

}  // namespace ContentTesting
