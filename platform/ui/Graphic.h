// Something an interface object draws (an image, a text, a minimap): its colour, whether presses
// can hit it, and the draw items it hands the window.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {

class RectTransform;
struct UiDrawItem;

class Graphic : public Component {
public:
    // Adds a RectTransform to the object when it has none.
    explicit Graphic(GameObject& owner);

    RectTransform& rectTransform() const { return *rect_; }

    Color color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    // False: presses pass through this graphic.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    // The colour as drawn: its alpha times the canvas groups above.
    Color drawnColor() const;
    // Enabled, on an active object, under a screen canvas.
    bool IsDrawn() const;

    // Appends what the window draws for this graphic, in screen points; the draw list adds the
    // clip of the graphic's place in the tree.
    virtual void AppendDrawItems(std::vector<UiDrawItem>& out) const = 0;

private:
    RectTransform* rect_;
    Color color_{};
    bool raycastTarget_ = true;
};

}  // namespace Engine
