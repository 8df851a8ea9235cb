/*
 * Matches presses to buttons by label: Click queues a label, and the next Button call with that
 * label takes it off the queue and returns true.
 */
#include "platform/kits/debug/DebugGui.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/UiScreen.h"

namespace Engine {

void DebugGui::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) return;
    buttons_.clear();
    clicks_.clear();
}

bool DebugGui::Button(const UiRect& rect, std::string_view label) {
    if (!enabled_) return false;
    buttons_.push_back({std::string(label), rect});
    auto it = std::find(clicks_.begin(), clicks_.end(), label);
    if (it == clicks_.end()) return false;
    // Only one entry goes, so a label pressed twice answers two declarations.
    clicks_.erase(it);
    return true;
}

void DebugGui::Click(std::string_view label) {
    if (enabled_) clicks_.emplace_back(label);
}

bool DebugGui::ClickAt(Vector2 screenPoint) {
    // Searched backwards, as the button declared last counts as topmost.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it)
        if (it->rect.Contains(screenPoint)) {
            Click(it->label);
            return true;
        }
    return false;
}

Vector2 DebugGui::screenSize() const { return world_->Local<UiScreen>().size; }

UiRect DebugGui::FromTopLeft(Vector2 screenSize, float x, float y, float width, float height) {
    // On a screen 600 high, y 12 and height 32 give 556.
    return {x, screenSize.y - y - height, width, height};
}

}  // namespace Engine
