// A match window for world tests: the monitor button and the watch as the match window keeps them
// (pressing starts the watch at the console in reach, pressing again or a scare ends it), and
// counts of the other effects.
#pragma once

#include "characters/CharacterWindow.h"
#include "platform/core/Component.h"
#include "world/ConsoleWindow.h"

class WatchWindow final : public Engine::Component,
                          public Qor::Character::CharacterWindow,
                          public ConsoleWindow {
public:
    explicit WatchWindow(Engine::GameObject& owner) : Component(owner) {}

    bool isWatching() const override { return watching; }
    // The monitor button.
    void OnUseMonitor() override;
    // The attack button while watching.
    void OnAttack();
    void OnBeAttack() override {}
    void GetGhostAttack() override {}
    void WhitwMask(std::function<void()> action) override {
        if (action) action();
    }
    void OnPlayerDied() override {}

    bool watching = false;
    int watchesEnded = 0;
};
