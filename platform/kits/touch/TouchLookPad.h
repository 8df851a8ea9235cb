// A screen area that turns the view: dragging on it moves the look axes by the drag, in screen
// points times the sensitivity, as the mouse does.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/kits/touch/InputCodes.h"
#include "platform/ui/PointerHandler.h"

namespace Engine {

class TouchLookPad final : public Component, public PointerHandler {
public:
    explicit TouchLookPad(GameObject& owner);

    std::string horizontalAxis = kAxisLookHorizontal;
    std::string verticalAxis = kAxisLookVertical;
    float sensitivity = 1.0f;

    bool TakesDrags() const override { return true; }
    void OnPointerDrag(const PointerEvent& e) override;
};

}  // namespace Engine
