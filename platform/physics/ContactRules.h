// Internal to platform/physics: which fixtures Box2D lets touch. Solid fixtures touch when their
// layers meet (the matrix as last refreshed) and, at each step, only while their heights overlap.
// Trigger fixtures never make Box2D contacts: the trigger tracker finds their pairs itself.
#pragma once

#include <box2d/b2_world_callbacks.h>

#include <array>
#include <cstdint>

#include "platform/physics/PhysicsSettings.h"

namespace Engine {

class ContactRules final : public b2ContactFilter, public b2ContactListener {
public:
    ContactRules() : masks_(PhysicsSettings::AllLayersMeet()) {}

    // Takes the settings' matrix; true when it changed (fixtures must then be filtered again).
    bool Refresh(const PhysicsSettings& settings);
    bool LayersMeet(int a, int b) const;
    // Counts the changes of the matrix.
    std::uint64_t epoch() const { return epoch_; }

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

private:
    std::array<LayerMask, kLayerCount> masks_;
    std::uint64_t epoch_ = 0;
};

}  // namespace Engine
