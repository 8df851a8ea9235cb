// The physics settings of one world: layer names, the layer collision matrix, the height rules of
// movers and how Box2D is stepped. PhysicsWorld holds one; code may change it at any time and the next
// step (or query) applies it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Engine {

inline constexpr int kLayerCount = 32;

// Bit n stands for layer n.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask kNoLayers = 0u;

constexpr bool IsLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
constexpr LayerMask LayerBit(int layer) { return IsLayer(layer) ? (LayerMask{1} << layer) : kNoLayers; }
constexpr bool MaskHas(LayerMask mask, int layer) { return (mask & LayerBit(layer)) != 0; }
// Whether two layers meet in a collision matrix: each one's mask must take the other.
constexpr bool LayersMeet(const std::array<LayerMask, kLayerCount>& masks, int a, int b) {
    return IsLayer(a) && IsLayer(b) && MaskHas(masks[a], b) && MaskHas(masks[b], a);
}

struct PhysicsSettings {
    // Names by layer number; an empty name is an unnamed layer.
    std::array<std::string, kLayerCount> layerNames{"Default"};
    // Bit j of collisionMasks[i] set: layers i and j meet (solid contacts and trigger events). Kept
    // symmetric by PhysicsWorld::IgnoreLayerCollision; a pair meets only if both bits are set.
    std::array<LayerMask, kLayerCount> collisionMasks = AllLayersMeet();

    float gravity = 9.81f;      // downward acceleration of a mover's height, units/s²
    float groundHeight = 0.0f;  // height of the floor that movers stand on
    // Box2D never steps longer than this; a longer frame is split into equal sub-steps.
    float maxSubStep = 1.0f / 60.0f;
    int maxSubSteps = 8;  // beyond this many, the sub-steps grow longer instead
    int velocityIterations = 8;
    int positionIterations = 3;

    static constexpr std::array<LayerMask, kLayerCount> AllLayersMeet() {
        std::array<LayerMask, kLayerCount> masks{};
        masks.fill(kAllLayers);
        return masks;
    }
};

}  // namespace Engine
