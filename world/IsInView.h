// A visibility marker on a renderer of a character model that the camera can catch. IsVisible
// tells whether some camera draws the renderer; SeenBy asks one camera: the renderer lies in its
// view and no wall stands between them. A faded part counts: what is in view is caught, however
// transparent.
#pragma once

#include "platform/core/Component.h"

namespace Engine {
class Camera;
}

class IsInView final : public Engine::Component {
public:
    explicit IsInView(Engine::GameObject& owner) : Component(owner) {}

    bool SeenBy(const Engine::Camera& camera) const;
    // Some active camera draws the renderer, as of the last visibility pass.
    bool IsVisible();
};
