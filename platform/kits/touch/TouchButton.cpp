/*
 * Ties a touch to a named virtual button and shows that button's state. A touch only presses the
 * name in the virtual input; the change comes back through the listener to OnButton, which swaps
 * the sprite and runs the callbacks, so touches, keys and pads share one path.
 */
#include "platform/kits/touch/TouchButton.h"

#include "platform/core/World.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/ui/Image.h"

namespace Engine {

std::string TouchButton::Name() const {
    return buttonName.empty() ? "touchbutton:" + std::to_string(slot()) : buttonName;
}

std::string TouchButton::Source() const { return "touch:" + std::to_string(slot()); }

void TouchButton::SetNormalSprite(std::shared_ptr<const Sprite> sprite) {
    normal_ = std::move(sprite);
    ShowState();
}

void TouchButton::SetPressedSprite(std::shared_ptr<const Sprite> sprite) {
    pressed_ = std::move(sprite);
    ShowState();
}

void TouchButton::ShowState() {
    auto* image = dynamic_cast<Image*>(targetGraphic());
    if (!image) return;
    // Without a pressed sprite the normal one stays while down; with neither, the image keeps what
    // it shows.
    const auto& wanted = down_ && pressed_ ? pressed_ : normal_;
    if (wanted) image->SetSprite(wanted);
}

void TouchButton::OnEnable() {
    const Ref<TouchButton> self(this);
    listener_ =
        world().Local<VirtualInput>().onButtonChanged.AddListener([self](const std::string& name, bool down) {
            if (TouchButton* b = self.Get()) b->OnButton(name, down);
        });
    ShowState();
}

void TouchButton::OnDisable() {
    Selectable::OnDisable();  // lets go of a touch that holds it
    world().Local<VirtualInput>().onButtonChanged.RemoveListener(listener_);
    // The listener is gone by now, so a press still shown is ended by hand, even if a key goes on
    // holding the name.
    if (down_) OnButton(Name(), false);
}

void TouchButton::OnPressedChanged(bool pressed) {
    VirtualInput& input = world().Local<VirtualInput>();
    if (pressed)
        input.PressButton(Name(), Source());
    else
        input.ReleaseButton(Name(), Source());
}

void TouchButton::OnButton(const std::string& name, bool down) {
    if (name != Name() || down == down_) return;
    // Only presses are refused; a release passes, so onUp still follows a reported onDown.
    if (down && !IsInteractable()) return;
    down_ = down;
    ShowState();
    World::Scope scope(world());
    (down ? onDown : onUp).Invoke();
}

}  // namespace Engine
