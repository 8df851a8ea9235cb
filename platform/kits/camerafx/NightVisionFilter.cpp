/*
 * Combines the stored tint, gain and fade with fixed noise and vignette values; gain and fade are
 * limited when set, so look() passes them on unchecked.
 */
#include "platform/kits/camerafx/NightVisionFilter.h"

#include <algorithm>

namespace Engine {

void NightVisionFilter::SetFade(float fade) { fade_ = std::clamp(fade, 0.0f, 1.0f); }
void NightVisionFilter::SetBrightness(float brightness) { brightness_ = std::max(brightness, 1.0f); }

ScreenLook NightVisionFilter::look() const {
    ScreenLook look;
    look.tint = tint_;
    look.brightness = brightness_;
    look.saturation = 0.0f;  // grey first, then tinted
    look.noise = 0.15f;
    look.vignette = 0.8f;
    look.edgeSoftness = fade_;
    return look;
}

}  // namespace Engine
