// Turns a camera rig from a CameraInput: yaw and pitch in degrees on the rig object's local rotation,
// pitch held within the limits (negative looks up). With smoothing the rotation eases toward the wanted
// angles; SetRotationAngles jumps there at once. Whatever sits below the rig (the camera's own parent,
// the camera) stays free for other code to tilt or move.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {

class CameraInput;

struct CameraRigDesc {
    float cameraSpeed = 150.0f;     // degrees per second per unit of input
    float upperPitchLimit = 60.0f;  // how far it may look up, degrees
    float lowerPitchLimit = 60.0f;  // how far it may look down, degrees
    float smoothing = 20.0f;        // how fast the rotation catches up, 1/s; 0 follows at once
};

class CameraRigController final : public Component {
public:
    explicit CameraRigController(GameObject& owner, const CameraRigDesc& desc = {});

    float cameraSpeed;
    float upperPitchLimit;
    float lowerPitchLimit;
    float smoothing;
    Ref<CameraInput> input;  // when unset, the first CameraInput on the rig's object

    float pitch() const { return pitch_; }
    float yaw() const { return yaw_; }
    // Sets the wanted and the shown angles and applies them now.
    void SetRotationAngles(float pitch, float yaw);

    void Awake() override;
    void Update() override;

private:
    void Apply();

    float pitch_ = 0.0f, yaw_ = 0.0f;              // shown
    float targetPitch_ = 0.0f, targetYaw_ = 0.0f;  // wanted
};

}  // namespace Engine
