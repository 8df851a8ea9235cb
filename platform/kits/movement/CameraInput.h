// Base of the components that turn a camera rig: the turn (yaw) and look up/down (pitch) inputs of
// this frame, in the rig's units (degrees per second before the rig's camera speed). A positive
// vertical value looks down.
#pragma once

#include "platform/core/Component.h"

namespace Engine {

class CameraInput : public Component {
public:
    using Component::Component;
    virtual float HorizontalLook() = 0;
    virtual float VerticalLook() = 0;
};

}  // namespace Engine
