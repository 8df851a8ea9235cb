// A renderer of a skinned model (characters, ghosts); the front end poses it from the animator.
#pragma once

#include "platform/render/Renderer.h"

namespace Engine {

class SkinnedMeshRenderer final : public Renderer {
public:
    using Renderer::Renderer;
};

}  // namespace Engine
