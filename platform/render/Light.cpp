/*
 * Registers each light with its world's RenderSystem when it is constructed, and clamps intensity,
 * range and cone angle as they are written rather than when read.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace Engine {

Light::Light(GameObject& owner, LightType type) : Component(owner), type_(type) {
    world().Local<RenderSystem>().Register(*this);
}

void Light::SetIntensity(float intensity) { intensity_ = std::max(intensity, 0.0f); }
void Light::SetRange(float range) { range_ = std::max(range, 0.0f); }
void Light::SetSpotAngle(float degrees) { spotAngle_ = std::clamp(degrees, 1.0f, 179.0f); }

}  // namespace Engine
