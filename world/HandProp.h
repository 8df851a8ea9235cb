// The hand of a character: it shows the model of the held prop under its attach point, and knows
// the model's first particle effect (the candle's flame). On the local player's own character the
// model goes to the layer of the own hands.
//
// Hand models by kind: "Prefabs/DropItem/CrossProp(Hand)", "CandleProp(Hand)", "CameraProp(Hand)",
// "KeyProp(Hand)"; the other kinds have none.
#pragma once

#include "characters/CharacterHand.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class HandProp final : public Engine::Component, public Qor::Character::CharacterHand {
public:
    explicit HandProp(Engine::GameObject& owner) : Component(owner) {}

    // The hand model's path of a kind; null for a kind without one.
    static const char* ModelPath(PropType propType);

    void AddNewProp(PropType propType, bool isMine) override;
    void ClearHandProp() override;

    Engine::Ref<Engine::GameObject> ts;  // the attach point; this object when unset
    Engine::Ref<Engine::GameObject> nowHandProp;
    Engine::Ref<Engine::GameObject> Effect;
};
