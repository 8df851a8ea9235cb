// A fist of a character: a trigger zone that hurts while active. Only the local player's own fists
// are switched on, so every hit is judged on the attacker's client by the local character's role.
// One punch hits each victim once, whichever of the attacker's fists reach it and however often; a
// character already inside a fist when it switches on is hit too. The dead and the fainted do not
// punch.
#pragma once

#include <vector>

#include "characters/CharacterFist.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Qor::Character {
class Character;
}

class IronFist final : public Engine::Component, public Qor::Character::CharacterFist {
public:
    explicit IronFist(Engine::GameObject& owner) : Component(owner) {}

    void ActiveFist() override;
    void SetFistActive(bool active) override { IsActive = active; }

    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    bool IsActive = false;
    float ActiveTime = 1.0f;
    float Timer = 0.0f;

private:
    void Hit(Qor::Character::Character& victim);

    // Characters whose colliders are inside the fist, one entry per collider.
    std::vector<Engine::Ref<Qor::Character::Character>> inside_;
};
