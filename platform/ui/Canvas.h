// The root of a screen interface. It covers the screen (UiScreen) and scales its content: with a
// reference resolution, layouts made for that resolution scale to the real screen, following its
// width, its height or a blend (matchWidthOrHeight 0 = width, 1 = height).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScreen.h"

namespace Engine {

class RectTransform;

class Canvas final : public Component {
public:
    // Adds a RectTransform to the object when it has none.
    explicit Canvas(GameObject& owner);
    // A new root object holding a canvas.
    static Canvas& Create(World& world, std::string name = "Canvas");

    const UiScreen& screen() const;
    RectTransform& rectTransform() const;

    // Canvases are drawn lowest first; equal orders in creation order.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    Vector2 referenceResolution() const { return referenceResolution_; }
    // Zero turns the reference off: then the constant scale factor applies.
    void SetReferenceResolution(Vector2 resolution, float matchWidthOrHeight = 0.0f);
    void SetConstantScaleFactor(float factor);

    // Screen points per canvas unit.
    float scaleFactor() const;
    // The canvas in its own units.
    Vector2 canvasSize() const;
    // The screen's safe area in canvas units, from the canvas's lower-left corner.
    UiRect safeArea() const;

private:
    int sortingOrder_ = 0;
    Vector2 referenceResolution_{0.0f};
    float match_ = 0.0f;
    float constantScale_ = 1.0f;
};

}  // namespace Engine
