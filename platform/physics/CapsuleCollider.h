// A capsule along one of the object's axes. Standing (along y, the usual body of a character) it is a
// circle on the floor; lying along x or z it is a rounded rectangle.
#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

struct CapsuleColliderDesc {
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    CapsuleAxis direction = CapsuleAxis::Y;
    Vector3 center{0.0f};
    bool isTrigger = false;
};

class CapsuleCollider final : public Collider {
public:
    explicit CapsuleCollider(GameObject& owner, const CapsuleColliderDesc& desc = {});

    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }  // end to end, caps included
    void SetHeight(float height);
    CapsuleAxis direction() const { return direction_; }
    void SetDirection(CapsuleAxis direction);

    ColliderOutline Outline(const Vector3& worldScale) const override;

private:
    float radius_;
    float height_;
    CapsuleAxis direction_;
};

}  // namespace Engine
