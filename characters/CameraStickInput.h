// The camera input of the local character: the look axes of the controls turned into the camera
// rig's input. Only the stronger axis turns the camera (on a tie, the horizontal one); a motion over
// one frame becomes a rate by dividing by the frame's duration.
#pragma once

#include <string>

#include "platform/kits/movement/CameraInput.h"

namespace Qor::Character {

class CameraStickInput final : public Engine::CameraInput {
public:
    explicit CameraStickInput(Engine::GameObject& owner) : CameraInput(owner) {}

    float HorizontalLook() override;
    float VerticalLook() override;

    std::string HorizontalAxis = "Horizontal";
    std::string VerticalAxis = "Vertical";
    bool invertHorizontalInput = false;
    bool invertVerticalInput = false;
    float mouseInputMultiplier = 0.01f;

private:
    // value per second of game time; 0 while time stands still.
    float PerSecond(float value) const;
};

}  // namespace Qor::Character
