/*
 * Gives a button its click through one component on its canvas: Clicks finds or adds that
 * component and hooks the button to it, and Click creates the audio source at the first press and
 * reuses it afterwards.
 */
#include "ui/InterfaceSound.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

void InterfaceSound::Clicks(Engine::Button& button) {
    Engine::Canvas* canvas = button.gameObject().GetComponentInParent<Engine::Canvas>();
    // A button outside any canvas gets no listener and stays silent.
    if (!canvas) return;
    InterfaceSound* sound = canvas->GetComponent<InterfaceSound>();
    if (!sound) sound = &canvas->gameObject().AddComponent<InterfaceSound>();
    const Engine::Ref<InterfaceSound> ref(*sound);
    button.onClick.AddListener([ref] {
        if (InterfaceSound* s = ref.Get()) s->Click();
    });
}

void InterfaceSound::Click() {
    Engine::Resources& resources = world().resources();
    if (!resources.Contains(ClickSound)) return;
    if (!source_) {
        auto& source = gameObject().AddComponent<Engine::AudioSource>();
        source.SetSpatialBlend(0.0f);
        source_ = &source;
    }
    source_->PlayOneShot(resources.Load<Engine::AudioClip>(ClickSound));
}
