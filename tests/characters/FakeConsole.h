// A surveillance console for character and window tests: counts what it was asked.
#pragma once

#include "characters/CharacterConsole.h"
#include "platform/core/Component.h"

class FakeConsole final : public Engine::Component, public Qor::Character::CharacterConsole {
public:
    explicit FakeConsole(Engine::GameObject& owner) : Component(owner) {}

    void UseCamera() override { ++uses; }
    void ChangeCamera() override { ++changes; }
    void CloseCamera() override { ++closes; }

    int uses = 0;
    int changes = 0;
    int closes = 0;
};
