// An off-screen picture a camera draws into (the surveillance consoles' screens). The front end
// owns the pixels; the model holds the size.
#pragma once

#include <algorithm>

#include "platform/core/Resource.h"

namespace Engine {

class RenderTexture final : public Resource {
public:
    RenderTexture(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
};

}  // namespace Engine
