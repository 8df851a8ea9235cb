// A lamp that always flickers: after a random pause from MinTime to MaxTime its light on the same
// object takes a random intensity from MinIntensity to MaxIntensity. Switched off (BlinkOn false),
// the light keeps its last intensity.
#pragma once

#include "platform/core/Component.h"

class QT_LightBlink final : public Engine::Component {
public:
    explicit QT_LightBlink(Engine::GameObject& owner) : Component(owner) {}

    void Update() override;

    float MinTime = 0.0f;
    float MaxTime = 0.005f;
    float MinIntensity = 0.0f;
    float MaxIntensity = 4.0f;
    bool BlinkOn = true;
    float pauseTime = 0.0f;
};
