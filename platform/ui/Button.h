// A plain button: a press that starts and ends on it, while it is interactable, is a click.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace Engine {

class Button final : public Selectable {
public:
    explicit Button(GameObject& owner) : Selectable(owner) {}

    UiEvent<> onClick;

    // Clicks from code, as a press would (nothing happens when not interactable); true if clicked.
    bool Click();

protected:
    void OnClick() override;
};

}  // namespace Engine
