// The base of a prop: its kind and the uses it has left, as a character sees a prop. The operations
// do nothing here; PropLogic gives them their meaning.
#pragma once

#include <cstdint>

#include "characters/CharacterProp.h"
#include "foundation/PropType.h"
#include "platform/core/Component.h"

class PropBase : public Engine::Component, public Qor::Character::CharacterProp {
public:
    explicit PropBase(Engine::GameObject& owner) : Component(owner) {}

    PropType Kind() const override { return propType; }
    int Durable() const override { return durable; }
    void OnUse() override {}
    void OnDrop() override {}
    virtual void RemoveProp() {}
    void PickUp() override {}

    PropType propType = PropType::None;
    std::int32_t durable = 1;
};
