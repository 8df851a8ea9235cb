// A sphere: on the floor a circle, in height its diameter. The radius grows with the largest scale.
#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

struct SphereColliderDesc {
    float radius = 0.5f;
    Vector3 center{0.0f};
    bool isTrigger = false;
};

class SphereCollider final : public Collider {
public:
    explicit SphereCollider(GameObject& owner, const SphereColliderDesc& desc = {});

    float radius() const { return radius_; }
    void SetRadius(float radius);

    ColliderOutline Outline(const Vector3& worldScale) const override;

private:
    float radius_;
};

}  // namespace Engine
