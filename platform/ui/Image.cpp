/*
 * Turns an image's settings into one draw item per call, a snapshot whose screen rectangle and
 * colour are worked out at that moment.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace Engine {

void Image::SetSprite(std::string_view resourcePath) {
    sprite_ = world().resources().Load<Sprite>(resourcePath);
}

void Image::SetFillAmount(float amount) {
    // Tested first because clamp compares, and NaN would pass through it unchanged.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::AppendDrawItems(std::vector<UiDrawItem>& out) const {
    UiDrawItem item;
    item.kind = UiDrawKind::Image;
    item.source = Ref<Graphic>(const_cast<Image*>(this));
    item.rect = rectTransform().screenRect();
    item.color = drawnColor();
    item.sprite = sprite_;
    item.imageType = type_;
    item.fillMethod = fillMethod_;
    item.fillOrigin = fillOrigin_;
    item.fillClockwise = fillClockwise_;
    // An amount left over from a Filled type must not cut a Simple image.
    item.fillAmount = type_ == ImageType::Filled ? fillAmount_ : 1.0f;
    out.push_back(std::move(item));
}

}  // namespace Engine
