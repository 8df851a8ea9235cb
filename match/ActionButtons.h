// The match's action buttons as named virtual buttons: "Attack" punches, "Use" uses the held prop,
// "PickUp" takes the prop within reach, "Drop" lets the held prop go, each in the frame its button
// goes down. Keys, touch buttons and scripted players press them; the match scene carries one while
// the match window has no buttons of its own.
#pragma once

#include "platform/core/Component.h"

class ActionButtons final : public Engine::Component {
public:
    static constexpr const char* Attack = "Attack";
    static constexpr const char* Use = "Use";
    static constexpr const char* PickUp = "PickUp";
    static constexpr const char* Drop = "Drop";

    explicit ActionButtons(Engine::GameObject& owner) : Component(owner) {}

    void Update() override;
};
