// Internal to platform/physics: where a transform stands on the floor plane, in Box2D's terms. Box2D's
// x is the world x and its y the world z, so a yaw of θ about the world's up axis is a Box2D angle of −θ.
#pragma once

#include <box2d/b2_math.h>

#include <cstdint>

#include "platform/core/Math.h"

namespace Engine {

class Transform;

struct FloorPose {
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;  // radians, Box2D's sense
};

inline bool operator==(const FloorPose& a, const FloorPose& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.angle == b.angle;
}

// Yaw (about world up) of a rotation, radians; +z forward is 0 and +x is π/2.
float YawRadians(const Quaternion& rotation);
// Product of the local scales from the object up to its root.
Vector3 WorldScale(const Transform& transform);
// The child's pose in the parent's frame.
FloorPose RelativePose(const FloorPose& parent, const FloorPose& child);

// The pose of a transform's world position and yaw (values that are not finite read as 0). It
// remembers the transform's version, position and rotation it last saw, so that an unmoved transform
// costs a comparison and a turn that leaves the floor pose alone costs no trigonometry.
class PoseCache {
public:
    const FloorPose& Of(const Transform& transform);

private:
    const Transform* transform_ = nullptr;
    std::uint64_t version_ = 0;
    Vector3 position_{0.0f};
    Quaternion rotation_{0.0f, 0.0f, 0.0f, 0.0f};  // matches no real rotation, so the first call computes
    FloorPose pose_;
};

inline b2Transform ToB2Transform(const FloorPose& pose) { return {pose.position, b2Rot(pose.angle)}; }
inline b2Vec2 ToFloor(const Vector3& v) { return {v.x, v.z}; }
inline b2Vec2 ToFloor(const Vector2& v) { return {v.x, v.y}; }

}  // namespace Engine
