// A marker of a scene object on the minimaps: its icon, colour and size, an optional area circle
// around it, and a dead look. Enabling the component shows it (the first showing of an item);
// Show and Hide switch it afterwards. Sizes of icons are in map units, the circle's radius in
// world units.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"

namespace Engine {

class MiniMapItem final : public Component {
public:
    explicit MiniMapItem(GameObject& owner) : Component(owner) {}

    void Show() { shown_ = true; }
    void Hide() { shown_ = false; }
    // The dead look: the death icon (when set) in the death colour; shows the item.
    void ShowDead();
    void ShowAreaCircle() { areaShown_ = true; }
    void HideAreaCircle() { areaShown_ = false; }

    bool shown() const { return shown_; }
    bool dead() const { return dead_; }
    bool areaShown() const { return areaShown_; }
    // Drawn on the maps: enabled on an active object and shown.
    bool visible() const { return isActiveAndEnabled() && shown_; }

    const std::shared_ptr<const Sprite>& icon() const { return icon_; }
    void SetIcon(std::shared_ptr<const Sprite> icon) { icon_ = std::move(icon); }
    const std::shared_ptr<const Sprite>& deathIcon() const { return deathIcon_; }
    void SetDeathIcon(std::shared_ptr<const Sprite> icon) { deathIcon_ = std::move(icon); }
    Color iconColor() const { return iconColor_; }
    void SetIconColor(const Color& color) { iconColor_ = color; }
    Color deathColor() const { return deathColor_; }
    void SetDeathColor(const Color& color) { deathColor_ = color; }
    float iconSize() const { return iconSize_; }
    void SetIconSize(float size) { iconSize_ = size > 0.0f ? size : 0.0f; }
    float areaRadius() const { return areaRadius_; }
    void SetAreaRadius(float radius) { areaRadius_ = radius > 0.0f ? radius : 0.0f; }
    Color areaColor() const { return areaColor_; }
    void SetAreaColor(const Color& color) { areaColor_ = color; }
    // True: an item beyond the map's edge is drawn on the edge; false: it is not drawn.
    bool clampToBorder() const { return clampToBorder_; }
    void SetClampToBorder(bool clamp) { clampToBorder_ = clamp; }

    // As drawn now: the death icon and colour once dead.
    std::shared_ptr<const Sprite> drawnIcon() const { return dead_ && deathIcon_ ? deathIcon_ : icon_; }
    Color drawnColor() const { return dead_ ? deathColor_ : iconColor_; }

    void OnEnable() override { shown_ = true; }

private:
    bool shown_ = false;
    bool dead_ = false;
    bool areaShown_ = false;
    std::shared_ptr<const Sprite> icon_;
    std::shared_ptr<const Sprite> deathIcon_;
    Color iconColor_{};
    Color deathColor_{1.0f, 0.0f, 0.0f, 1.0f};
    float iconSize_ = 20.0f;
    float areaRadius_ = 5.0f;
    Color areaColor_{1.0f, 0.0f, 0.0f, 0.3f};
    bool clampToBorder_ = false;
};

}  // namespace Engine
