// Sizes the object's rectangle to the preferred size of its text, along either axis. It applies in
// LateUpdate and whenever the layout of the object is rebuilt (LayoutRebuilder).
#pragma once

#include "platform/core/Component.h"

namespace Engine {

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter final : public Component {
public:
    explicit ContentSizeFitter(GameObject& owner) : Component(owner) {}

    FitMode horizontalFit() const { return horizontal_; }
    FitMode verticalFit() const { return vertical_; }
    void SetHorizontalFit(FitMode mode) { horizontal_ = mode; }
    void SetVerticalFit(FitMode mode) { vertical_ = mode; }

    // Width first, so that the height follows the wrapped text at the new width.
    void Apply();
    void LateUpdate() override { Apply(); }

private:
    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::PreferredSize;
};

}  // namespace Engine
