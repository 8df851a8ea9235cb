// A constant spin about the object's own vertical axis, from a random heading drawn from the
// world's cosmetic stream when the component is created.
#pragma once

#include "platform/core/Component.h"

class AutoRotate final : public Engine::Component {
public:
    explicit AutoRotate(Engine::GameObject& owner) : Component(owner) {}

    float RotateSpeed = 0.0f;  // degrees per second

    void Awake() override;
    void Update() override;
};
