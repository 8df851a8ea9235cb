// Base of the widgets a player presses (buttons, text inputs, touch controls): the interactable
// switch and the pressed state. A widget is interactable when its switch is on, it is enabled on an
// active object and no canvas group above it is switched off.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace Engine {

class Selectable : public Component, public PointerHandler {
public:
    explicit Selectable(GameObject& owner) : Component(owner) {}

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool IsInteractable() const;
    // Held down by a pointer right now.
    bool pressed() const { return pressedBy_ != kNotPressed; }

    // The graphic that shows the widget's state; the first one on the object unless set.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { target_ = Ref<Graphic>(graphic); }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool over) override;
    // Lets go of a press; widgets that override it call it first.
    void OnDisable() override;

protected:
    // A press that began on this widget ended over it while it was interactable.
    virtual void OnClick() {}
    virtual void OnPressedChanged(bool /*pressed*/) {}

private:
    static constexpr int kNotPressed = -1000;
    bool interactable_ = true;
    int pressedBy_ = kNotPressed;
    Ref<Graphic> target_;
};

}  // namespace Engine
