/*
 * Counts a pause down by frame time and, once it runs out, draws the next pause and a new
 * intensity from the cosmetic random.
 */
#include "world/QT_LightBlink.h"

#include "platform/core/World.h"
#include "platform/render/Light.h"

void QT_LightBlink::Update() {
    if (!BlinkOn) return;
    pauseTime -= world().time().deltaTime;
    if (pauseTime > 0.0f) return;
    Engine::Random& random = world().cosmeticRandom();
    pauseTime = random.Range(MinTime, MaxTime);
    const float intensity = random.Range(MinIntensity, MaxIntensity);
    if (auto* light = GetComponent<Engine::Light>()) light->SetIntensity(intensity);
}
