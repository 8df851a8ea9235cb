// A screen of the scene that shows what a camera sees (a surveillance console's monitor): on an
// object with a box renderer, the face toward the box's local -z shows the camera's picture while
// the screen is in view of a camera drawing to the window, whether the camera's own object is
// active or not. Without a camera the box keeps its plain colour. The front end owns the picture
// and decides how often it is drawn.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

namespace Engine {

class CameraScreen final : public Component {
public:
    explicit CameraScreen(GameObject& owner) : Component(owner) {}

    Ref<Camera> camera;
};

}  // namespace Engine
