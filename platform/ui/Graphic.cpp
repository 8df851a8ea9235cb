/*
 * Computes a graphic's drawn colour and visibility anew at each call, from its own settings, its
 * canvas groups and its root canvas.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

Graphic::Graphic(GameObject& owner) : Component(owner), rect_(&RectTransform::Of(owner)) {}

Color Graphic::drawnColor() const {
    Color c = color_;
    c.a *= CanvasGroup::AlphaAt(gameObject());
    return c;
}

bool Graphic::IsDrawn() const { return isActiveAndEnabled() && rect_->rootCanvas() != nullptr; }

}  // namespace Engine
