// An on-screen button of the controls, with a picture for its normal and its pressed state and
// press and release callbacks. It is a named virtual button: a touch on it, or a key or gamepad
// button bound to its name, presses it (and every touch button of that name). Callbacks run only
// while it is interactable; a release follows every press it reported.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiEvent.h"

namespace Engine {

class Image;

class TouchButton final : public Selectable {
public:
    explicit TouchButton(GameObject& owner) : Selectable(owner) {}

    // The virtual button it stands for; empty: a button of its own that nothing else presses.
    std::string buttonName;

    UiEvent<> onDown;
    UiEvent<> onUp;

    const std::shared_ptr<const Sprite>& normalSprite() const { return normal_; }
    const std::shared_ptr<const Sprite>& pressedSprite() const { return pressed_; }
    void SetNormalSprite(std::shared_ptr<const Sprite> sprite);
    void SetPressedSprite(std::shared_ptr<const Sprite> sprite);
    // Shown down right now (its callbacks reported a press).
    bool isDown() const { return down_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnPressedChanged(bool pressed) override;

private:
    std::string Name() const;
    std::string Source() const;
    void OnButton(const std::string& name, bool down);
    void ShowState();

    std::shared_ptr<const Sprite> normal_;
    std::shared_ptr<const Sprite> pressed_;
    bool down_ = false;
    ListenerId listener_ = 0;
};

}  // namespace Engine
