// Base of the effects a camera applies to its whole picture (night vision, ghost view). A filter
// is a component on the camera's object; the front end draws the look each enabled one describes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {

struct ScreenLook {
    Color tint{};               // multiplies the picture
    float brightness = 1.0f;    // gain before the tint
    float saturation = 1.0f;    // 0 grey, 1 unchanged
    float noise = 0.0f;         // grain strength, 0..1
    float vignette = 0.0f;      // darkening towards the edges, 0..1
    float edgeSoftness = 0.0f;  // width of the vignette's soft rim, as a fraction of the screen
    float fogDistance = 0.0f;   // beyond this many units the picture fades to fogColor; 0: no fog
    Color fogColor{0.0f, 0.0f, 0.0f, 1.0f};
};

class ScreenFilter : public Component {
public:
    using Component::Component;
    virtual ScreenLook look() const = 0;
};

}  // namespace Engine
