// A picture of the interface, registered by resource path ("UITexture/Common/Item_Cross"). The
// window loads `file` (relative to the game's assets) and draws it stretched over the image's rect.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Resource.h"

namespace Engine {

class Sprite final : public Resource {
public:
    explicit Sprite(std::string file = {}, Vector2 size = Vector2(0.0f))
        : file_(std::move(file)), size_(size) {}

    const std::string& file() const { return file_; }
    Vector2 size() const { return size_; }  // pixels of the picture

private:
    std::string file_;
    Vector2 size_;
};

}  // namespace Engine
