// A prop for character and window tests: a kind, uses left, a candle's burnt seconds, and counts of
// what the character asked of it.
#pragma once

#include "characters/CharacterProp.h"
#include "platform/core/Component.h"

class FakeProp final : public Engine::Component, public Qor::Character::CharacterProp {
public:
    explicit FakeProp(Engine::GameObject& owner) : Component(owner) {}

    PropType Kind() const override { return kind; }
    int Durable() const override { return durable; }
    int SecondsBurnt() const override { return burnt; }
    void PickUp() override { ++pickUps; }
    void OnUse() override {
        ++uses;
        --durable;
    }
    void OnDrop() override { ++drops; }

    PropType kind = PropType::Cross;
    int durable = 1;
    int burnt = 0;
    int pickUps = 0;
    int uses = 0;
    int drops = 0;
};
