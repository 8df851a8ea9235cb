// Base of the components that turn a camera rig: the turn (yaw) and look up/down (pitch) inputs of
// this frame. The rig turns by input × its camera speed degrees per second; a positive vertical value
// looks down.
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
