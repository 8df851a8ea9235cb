// The layout rectangle of an interface object, placed in its parent's rectangle by anchors, pivot,
// size delta and anchored position. The object's Transform follows the layout: an object on a
// screen canvas has its world position in screen points, so game code may also move it by its
// Transform (the rectangle then adopts the new position).
//
//   size              = parent size * (anchorMax - anchorMin) + sizeDelta
//   pivot in parent   = lerp(anchor corners, pivot) + anchoredPosition
//   corners           = pivot point - pivot * size .. + (1 - pivot) * size
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace Engine {

class Canvas;
struct UiScreen;

enum class RectAxis { Horizontal, Vertical };

class RectTransform final : public Component {
public:
    explicit RectTransform(GameObject& owner);

    // A new object with a RectTransform, under `parent` (keeping its local values).
    static RectTransform& Create(World& world, std::string name, RectTransform* parent = nullptr);
    // The object's RectTransform, added when it has none.
    static RectTransform& Of(GameObject& object);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;
    Vector3 anchoredPosition3D() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // z is the depth of the Transform; the layout ignores it.
    void SetAnchoredPosition3D(Vector3 v);
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Fills the parent: anchors at the corners, no size delta, centred.
    void Stretch();

    // The rectangle in the object's own space, relative to its pivot.
    UiRect rect() const;
    Vector2 size() const { return rect().size(); }
    // The rectangle on the screen, in screen points (the bounds of its four corners).
    UiRect screenRect() const;
    // Product of the scales from here up to the screen: screen points per unit of this rectangle.
    Vector2 lossyScale() const;
    bool ContainsScreenPoint(Vector2 screenPoint) const { return screenRect().Contains(screenPoint); }
    // A screen point in the rectangle's own space (relative to its pivot).
    Vector2 ScreenToLocal(Vector2 screenPoint) const;

    // Children outside this rectangle are cut off when drawn and cannot be hit.
    bool clipsChildren() const { return clipsChildren_; }
    void SetClipsChildren(bool clips) { clipsChildren_ = clips; }

    RectTransform* parentRect() const;
    // The screen canvas this rectangle is laid out on, if any.
    Canvas* rootCanvas() const;

    // A size of the world's layout may have changed (a canvas's scaling, a rectangle's anchors,
    // pivot or size): every rectangle works its layout out again at its next use.
    static void SizesChanged(World& world);

private:
    // Brings the Transform in line with the layout, first adopting a position that game code gave
    // the Transform since the last time. Nothing to do while the stamp is as it was after the last
    // time.
    void Sync() const;
    // Puts the Transform at the anchored position from `reference`, at depth z.
    void Place(Vector2 reference, float z) const;
    void SizeChanged();
    // What a result of the layout was worked out from besides the rectangle's own values: the
    // Transform's version, the world's components and sizes, the screen.
    struct Stamp {
        std::uint64_t version = ~std::uint64_t{0};
        std::uint64_t components = ~std::uint64_t{0};
        std::uint64_t destroys = ~std::uint64_t{0};
        std::uint64_t sizes = ~std::uint64_t{0};
        Vector2 screen{0.0f};
        bool operator==(const Stamp&) const = default;
    };
    Stamp CurrentStamp() const;
    // The world's count of size changes.
    struct Sizes {
        std::uint64_t epoch = 0;
    };
    UiRect ParentRect() const;
    Vector2 AnchorReference(const UiRect& parent) const;
    bool IsScreenCanvas() const;
    // The parent's RectTransform and the object's own Canvas, kept while the world's components and
    // the parent stay as they were: the layout asks for them many times a frame.
    struct Neighbours {
        std::uint64_t epoch = ~std::uint64_t{0};
        const Transform* parent = nullptr;
        RectTransform* parentRect = nullptr;
        Canvas* canvas = nullptr;
    };
    const Neighbours& neighbours() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    mutable Vector2 anchored_{0.0f};
    mutable Vector3 applied_{0.0f};  // the local position last written to the Transform
    bool clipsChildren_ = false;
    mutable Neighbours neighbours_;
    // The world's, kept here: the layout asks for them many times a frame.
    Sizes* sizes_;
    const UiScreen* screen_;
    mutable Stamp synced_;
    mutable Stamp rectStamp_;
    mutable UiRect rect_;
};

}  // namespace Engine
