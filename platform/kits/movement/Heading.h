// Which way a transform faces on the floor plane, whatever its pitch.
#pragma once

#include "platform/core/Transform.h"

namespace Engine {

// Unit vector on the floor plane (y = 0) along the transform's forward.
Vector3 FlatForward(const Transform& transform);
// Yaw in degrees, -180..180: 0 faces +z, 90 faces +x.
float HeadingDegrees(const Transform& transform);
// a - b wrapped into -180..180.
float DeltaDegrees(float a, float b);

}  // namespace Engine
