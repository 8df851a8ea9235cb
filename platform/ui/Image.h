// A picture (or a plain coloured rectangle when it has no sprite), optionally only partly filled:
// bars fill along an axis, dials fill around the centre.
#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Engine {

enum class ImageType { Simple, Filled };
// Radial fills sweep from fillOrigin: 0 bottom, 1 left, 2 top, 3 right (Radial90: the corners
// lower-left, upper-left, upper-right, lower-right). Horizontal: 0 from the left, 1 from the right;
// Vertical: 0 from the bottom, 1 from the top.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image final : public Graphic {
public:
    explicit Image(GameObject& owner) : Graphic(owner) {}

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
    // Loads the sprite at a resource path; an unknown path leaves no sprite (and a log line).
    void SetSprite(std::string_view resourcePath);

    ImageType type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    // 0 to 1; only a Filled image shows it.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    void AppendDrawItems(std::vector<UiDrawItem>& out) const override;

private:
    std::shared_ptr<const Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
};

}  // namespace Engine
