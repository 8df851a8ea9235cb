// A match window without widgets for character tests: counts what characters ask of it and runs a
// white flash's action at once.
#pragma once

#include <functional>

#include "characters/CharacterWindow.h"
#include "platform/core/Component.h"

class WindowRecorder final : public Engine::Component, public Qor::Character::CharacterWindow {
public:
    explicit WindowRecorder(Engine::GameObject& owner) : Component(owner) {}

    bool isWatching() const override { return watching; }
    void OnBeAttack() override { ++hitFlashes; }
    void GetGhostAttack() override { ++ghostMarks; }
    void WhitwMask(std::function<void()> action) override {
        ++whiteFlashes;
        if (action) action();
    }
    void OnPlayerDied() override { ++deathWindows; }

    bool watching = false;
    int hitFlashes = 0;
    int ghostMarks = 0;
    int whiteFlashes = 0;
    int deathWindows = 0;
};
