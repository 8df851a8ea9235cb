/*
 * Adds look input to a wanted pitch and yaw, eases the shown pair after them and writes that to
 * the local rotation each Update. Awake seeds both pairs from the rotation the object already has,
 * so the rig starts from its placed pose, within the pitch limits. Non-finite input counts as 0,
 * since a NaN would stay in the angles.
 */
#include "platform/kits/movement/CameraRigController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/kits/movement/CameraInput.h"
#include "platform/kits/movement/Heading.h"

namespace Engine {

namespace {
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

CameraRigController::CameraRigController(GameObject& owner, const CameraRigDesc& desc)
    : Component(owner),
      cameraSpeed(desc.cameraSpeed),
      upperPitchLimit(desc.upperPitchLimit),
      lowerPitchLimit(desc.lowerPitchLimit),
      smoothing(desc.smoothing) {}

void CameraRigController::Awake() {
    const Vector3 e = transform().localEulerAngles();
    // An angle read as 350 wraps to -10, a slight look up; unwrapped it would be clamped to the
    // lower limit.
    SetRotationAngles(DeltaDegrees(e.x, 0.0f), DeltaDegrees(e.y, 0.0f));
}

void CameraRigController::SetRotationAngles(float pitch, float yaw) {
    targetPitch_ = pitch_ = std::clamp(Finite(pitch), -upperPitchLimit, lowerPitchLimit);
    targetYaw_ = yaw_ = Finite(yaw);
    Apply();
}

void CameraRigController::Update() {
    CameraInput* source = input ? input.Get() : GetComponent<CameraInput>();
    float h = 0.0f, v = 0.0f;
    if (source && source->isActiveAndEnabled()) {
        h = Finite(source->HorizontalLook());
        v = Finite(source->VerticalLook());
    }
    const float dt = world().time().deltaTime;
    targetYaw_ = std::fmod(targetYaw_ + h * cameraSpeed * dt, 360.0f);
    // Clamping the wanted pitch keeps input past a limit from piling up, so turning back responds
    // at once.
    targetPitch_ = std::clamp(targetPitch_ + v * cameraSpeed * dt, -upperPitchLimit, lowerPitchLimit);
    // The share depends on elapsed time, not frame count: smoothing 20 with dt 0.05 gives 1 -
    // e^-1, about 0.63.
    const float t = smoothing > 0.0f ? 1.0f - std::exp(-smoothing * dt) : 1.0f;
    // Takes the shorter way round: from 350 to a wanted 10 it turns by +20, not -340.
    yaw_ += DeltaDegrees(targetYaw_, yaw_) * t;
    pitch_ += (targetPitch_ - pitch_) * t;
    Apply();
}

void CameraRigController::Apply() { transform().SetLocalRotation(EulerDegrees({pitch_, yaw_, 0.0f})); }

}  // namespace Engine
