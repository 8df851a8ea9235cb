/*
 * Derives the scale of a canvas from its world's UiScreen and converts screen sizes into canvas
 * units with it. Nothing is cached: scaleFactor() works from the current screen size at each call,
 * and canvasSize() and safeArea() divide by its result. The setters that change the scale report
 * it through RectTransform::SizesChanged.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

Canvas::Canvas(GameObject& owner) : Component(owner) { RectTransform::Of(owner); }

Canvas& Canvas::Create(World& world, std::string name) {
    return world.CreateObject(std::move(name)).AddComponent<Canvas>();
}

const UiScreen& Canvas::screen() const { return world().Local<UiScreen>(); }

RectTransform& Canvas::rectTransform() const { return *gameObject().GetComponent<RectTransform>(); }

void Canvas::SetReferenceResolution(Vector2 resolution, float matchWidthOrHeight) {
    referenceResolution_ = resolution;
    match_ = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    RectTransform::SizesChanged(world());
}

void Canvas::SetConstantScaleFactor(float factor) {
    // Zero or less becomes 1, because canvasSize() and safeArea() divide by the scale.
    constantScale_ = factor > 0.0f ? factor : 1.0f;
    RectTransform::SizesChanged(world());
}

float Canvas::scaleFactor() const {
    const Vector2 screenSize = screen().size;
    if (referenceResolution_.x <= 0.0f || referenceResolution_.y <= 0.0f || screenSize.x <= 0.0f ||
        screenSize.y <= 0.0f)
        return constantScale_;
    // Blend in log space, so that a screen twice as wide and half as high at 0.5 keeps scale 1.
    const float logW = std::log2(screenSize.x / referenceResolution_.x);
    const float logH = std::log2(screenSize.y / referenceResolution_.y);
    // With reference 800x600 and screen 1600x600, logW is 1 and logH is 0: match 0 gives 2, match
    // 1 gives 1, and 0.5 gives about 1.41.
    return std::exp2(logW + (logH - logW) * match_);
}

Vector2 Canvas::canvasSize() const { return screen().size / scaleFactor(); }

UiRect Canvas::safeArea() const {
    const UiRect safe = screen().safeRect();
    const float s = scaleFactor();
    return {safe.x / s, safe.y / s, safe.width / s, safe.height / s};
}

}  // namespace Engine
