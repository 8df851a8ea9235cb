// A box: on the floor a rectangle turned with the object's yaw, in height its y size.
#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

struct BoxColliderDesc {
    Vector3 size{1.0f};
    Vector3 center{0.0f};
    bool isTrigger = false;
};

class BoxCollider final : public Collider {
public:
    explicit BoxCollider(GameObject& owner, const BoxColliderDesc& desc = {});

    // Full edge lengths in the object's frame.
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);

    ColliderOutline Outline(const Vector3& worldScale) const override;

private:
    Vector3 size_;
};

}  // namespace Engine
