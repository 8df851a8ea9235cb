// A horizontal volume slider of the settings panel: a press or drag along the bar sets its value
// (0 at the left edge to 1 at the right), fills the bar that far and sets the mixer group's volume.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace Engine {
class AudioMixerGroup;
class Image;
}  // namespace Engine

class VolumeSlider final : public Engine::Component, public Engine::PointerHandler {
public:
    explicit VolumeSlider(Engine::GameObject& owner) : Component(owner) {}

    float value() const { return value_; }
    // Clamped to 0..1.
    void SetValue(float value);
    // The group whose volume follows the slider; the slider starts at its volume.
    void SetGroup(std::shared_ptr<Engine::AudioMixerGroup> group);

    Engine::Ref<Engine::Image> fill;

    void OnPointerDown(const Engine::PointerEvent& event) override { Follow(event); }
    void OnPointerDrag(const Engine::PointerEvent& event) override { Follow(event); }
    bool TakesDrags() const override { return true; }

private:
    void Follow(const Engine::PointerEvent& event);

    float value_ = 1.0f;
    std::shared_ptr<Engine::AudioMixerGroup> group_;
};
