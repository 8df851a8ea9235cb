// A match window without widgets for the match tests: it records every call in order and runs a
// white flash's action at once.
#pragma once

#include <vector>

#include "match/MatchWindow.h"
#include "platform/core/Component.h"

class MatchWindowRecorder final : public Engine::Component, public MatchWindow {
public:
    enum class CallKind { PhaseNotice, Disconnect, Result, WhiteFlash };
    struct Call {
        CallKind kind;
        ZuzidUrozState state = ZuzidUrozState::None;  // PhaseNotice
        bool isWin = false;                           // Result
        friend bool operator==(const Call&, const Call&) = default;
    };

    explicit MatchWindowRecorder(Engine::GameObject& owner) : Component(owner) {}

    void OnZuzidUrozChange(ZuzidUrozState state) override { calls.push_back({CallKind::PhaseNotice, state}); }
    void OnShowUIDisconnect() override { calls.push_back({CallKind::Disconnect}); }
    void ShowResult(bool isWin) override { calls.push_back({CallKind::Result, ZuzidUrozState::None, isWin}); }
    void WhitwMask(std::function<void()> action) override {
        calls.push_back({CallKind::WhiteFlash});
        if (action) action();
    }

    std::vector<Call> calls;
};
