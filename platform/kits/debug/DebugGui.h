// Immediate-mode debug buttons. Code declares each button every frame it wants it drawn and learns
// whether the player pressed it; the window draws the buttons declared in the last frame and
// reports presses, which the next frame's declaration of the same label answers once. Nothing is
// declared or pressed while the debug option is off.
//
//   void Update() override {
//       auto& gui = world().Local<DebugGui>();
//       if (gui.Button(DebugGui::FromTopLeft(gui.screenSize(), 40, 12, 64, 32), "ModifyRuleBlockNPC")) ...
//   }
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FrameHook.h"
#include "platform/ui/UiRect.h"

namespace Engine {

class World;

struct DebugButton {
    std::string label;
    UiRect rect;  // screen points, y up
};

class DebugGui final : public FrameHook {
public:
    explicit DebugGui(World& world) : world_(&world) {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Declares a button for this frame; true when the player pressed it since the last frame.
    bool Button(const UiRect& rect, std::string_view label);
    // The buttons declared so far this frame (after a step: the ones the window draws).
    const std::vector<DebugButton>& buttons() const { return buttons_; }

    // From the window: the button drawn with this label was pressed.
    void Click(std::string_view label);
    // A press at a screen point: the topmost drawn button there, if any; true when one was hit.
    bool ClickAt(Vector2 screenPoint);

    Vector2 screenSize() const;
    // A rectangle given the way immediate-mode layouts give it: from the screen's top-left corner.
    static UiRect FromTopLeft(Vector2 screenSize, float x, float y, float width, float height);

    // Frame start: last frame's buttons are gone. Frame end: presses nobody asked about are dropped.
    void OnNetworkReceive() override { buttons_.clear(); }
    void OnVisibilityPass() override { clicks_.clear(); }

private:
    World* world_;
    bool enabled_ = false;
    std::vector<DebugButton> buttons_;
    std::vector<std::string> clicks_;  // labels pressed since the last frame, not yet answered
};

}  // namespace Engine
