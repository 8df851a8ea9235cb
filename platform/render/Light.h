// A light of the building: kind, colour, intensity and reach. The flickering lamps write the
// intensity every frame; the front end lights the scene from the enabled ones.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {

enum class LightType { Directional, Point, Spot };

class Light final : public Component {
public:
    explicit Light(GameObject& owner, LightType type = LightType::Point);

    LightType type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    const Color& color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    // 0 and above.
    float intensity() const { return intensity_; }
    void SetIntensity(float intensity);
    // Reach of a point or spot light in world units, 0 and above.
    float range() const { return range_; }
    void SetRange(float range);
    // Full cone angle of a spot light in degrees, 1..179.
    float spotAngle() const { return spotAngle_; }
    void SetSpotAngle(float degrees);

private:
    LightType type_;
    Color color_{};
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
};

}  // namespace Engine
