// Internal to platform/physics: what the physics keeps for one Rigidbody.
#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/physics/FloorPose.h"
#include "platform/physics/Rigidbody.h"

class b2Body;

namespace Engine {

struct BodyProxy {
    Ref<Rigidbody> owner;
    std::uint64_t serial = 0;  // registration order
    b2Body* body = nullptr;    // null while the object is inactive
    FloorPose pose;            // the object's pose as last synced; a difference is a teleport
    PoseCache seen;            // the object's pose
    float appliedMass = 0.0f;
    bool massDirty = true;  // fixtures changed since the mass was last set
};

}  // namespace Engine
