// Night-vision goggles on a camera: a bright, grainy green picture inside a dark rim. The ghost
// player's own camera wears them.
#pragma once

#include "platform/render/ScreenFilter.h"

namespace Engine {

class NightVisionFilter final : public ScreenFilter {
public:
    using ScreenFilter::ScreenFilter;

    // Width of the soft rim between the picture and the dark edge, as a fraction of the screen, 0..1.
    float fade() const { return fade_; }
    void SetFade(float fade);
    // Gain on the dark scene, 1 and above.
    float brightness() const { return brightness_; }
    void SetBrightness(float brightness);
    const Color& tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }

    ScreenLook look() const override;

private:
    float fade_ = 0.05f;
    float brightness_ = 4.0f;
    Color tint_{0.35f, 1.0f, 0.4f, 1.0f};
};

}  // namespace Engine
