// The interface's click: a button made to click plays "Sounds/UiClick" when pressed, as a sound of
// the screen (at the listener, not at a place in the building), through a source on its canvas.
// A world without that sound stays quiet. The match's action buttons have none: their actions
// make their own sounds.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class AudioSource;
class Button;
}  // namespace Engine

class InterfaceSound final : public Engine::Component {
public:
    static constexpr const char* ClickSound = "Sounds/UiClick";

    explicit InterfaceSound(Engine::GameObject& owner) : Component(owner) {}

    // The button clicks through its canvas's sound, added to the canvas on first use.
    static void Clicks(Engine::Button& button);
    void Click();

private:
    Engine::Ref<Engine::AudioSource> source_;
};
