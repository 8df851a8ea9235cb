/*
 * Turns the object's yaw toward the camera's heading by at most one frame's step, and remembers
 * the inputs of a turn that changed nothing so that equal ones skip the work.
 */
#include "platform/kits/movement/TurnTowardCamera.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/kits/movement/Heading.h"

namespace Engine {

void TurnTowardCamera::LateUpdate() {
    const GameObject* camera = cameraObject.Get();
    if (!camera) return;
    const Settled now{transform().version(), camera, camera->transform().version(), world().time().deltaTime,
                      turnSpeed};
    if (settled_ == now) return;
    const float current = HeadingDegrees(transform());
    float delta = DeltaDegrees(HeadingDegrees(camera->transform()), current);
    if (turnSpeed > 0.0f) {
        // At turnSpeed 180 and dt 0.02 a turn covers at most 3.6 degrees either way.
        const float step = turnSpeed * now.deltaTime;
        delta = std::clamp(delta, -step, step);
    }
    transform().SetRotation(EulerDegrees({0.0f, current + delta, 0.0f}));
    settled_.reset();
    // A changed version means the turn may still be under way, so it has to run again next frame.
    if (transform().version() == now.own) settled_ = now;
}

}  // namespace Engine
