// A renderer of a rigid mesh (walls, props, hand models).
#pragma once

#include "platform/render/Renderer.h"

namespace Engine {

class MeshRenderer final : public Renderer {
public:
    using Renderer::Renderer;
};

}  // namespace Engine
