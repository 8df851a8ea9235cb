/*
 * Click() checks IsInteractable() first; OnClick() does not, and invokes onClick inside a
 * World::Scope.
 */
#include "platform/ui/Button.h"

#include "platform/core/World.h"

namespace Engine {

bool Button::Click() {
    if (!IsInteractable()) return false;
    OnClick();
    return true;
}

void Button::OnClick() {
    World::Scope scope(world());
    onClick.Invoke();
}

}  // namespace Engine
