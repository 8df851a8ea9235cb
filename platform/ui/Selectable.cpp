/*
 * Tracks the one pointer that holds a widget down, from an accepted press until its release or the
 * widget being disabled, and turns a release over a still interactable widget into a click.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"

namespace Engine {

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = target_.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEvent& e) {
    if (!IsInteractable() || pressed()) return;
    pressedBy_ = e.pointerId;
    OnPressedChanged(true);
}

void Selectable::OnPointerUp(const PointerEvent& e, bool over) {
    if (pressedBy_ != e.pointerId) return;
    // Cleared before the callbacks, so pressed() already reads false inside them.
    pressedBy_ = kNotPressed;
    OnPressedChanged(false);
    if (over && IsInteractable()) OnClick();
}

void Selectable::OnDisable() {
    if (!pressed()) return;
    pressedBy_ = kNotPressed;
    OnPressedChanged(false);
}

}  // namespace Engine
