// The debug aid that forces the result panel: a debug button "ModifyRuleBlockNPC" near the top left
// corner that shows the won match's panel. The debug buttons exist only when the run was started
// with --debug (DebugGui is off otherwise), so a normal run cannot fake a result.
#pragma once

#include "platform/core/Component.h"

class UITester final : public Engine::Component {
public:
    static constexpr const char* Label = "ModifyRuleBlockNPC";

    explicit UITester(Engine::GameObject& owner) : Component(owner) {}

    void Update() override;
};
