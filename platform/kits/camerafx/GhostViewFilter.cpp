/*
 * Describes a dimmed, nearly grey, blue-tinted picture; near-black fog is added only while
 * visualising is on, and otherwise the fog fields keep the defaults of ScreenLook.
 */
#include "platform/kits/camerafx/GhostViewFilter.h"

#include <algorithm>

namespace Engine {

void GhostViewFilter::SetFixedDistance(float distance) { fixedDistance_ = std::max(distance, 0.1f); }

ScreenLook GhostViewFilter::look() const {
    ScreenLook look;
    look.tint = {0.7f, 0.8f, 1.0f, 1.0f};
    look.brightness = 0.8f;
    look.saturation = 0.2f;
    look.vignette = 0.4f;
    look.edgeSoftness = 0.3f;
    if (visualize_) {
        look.fogDistance = fixedDistance_;
        look.fogColor = {0.02f, 0.02f, 0.05f, 1.0f};
    }
    return look;
}

}  // namespace Engine
