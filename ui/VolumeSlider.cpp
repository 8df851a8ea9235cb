/*
 * Pointer input and group changes both go through SetValue, which keeps value, bar and mixer
 * volume in step.
 */
#include "ui/VolumeSlider.h"

#include <algorithm>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

void VolumeSlider::SetValue(float value) {
    value_ = std::clamp(value, 0.0f, 1.0f);
    if (Engine::Image* bar = fill.Get()) bar->SetFillAmount(value_);
    if (group_) group_->SetVolume(value_);
}

void VolumeSlider::SetGroup(std::shared_ptr<Engine::AudioMixerGroup> group) {
    group_ = std::move(group);
    // Without a group the slider shows full.
    SetValue(group_ ? group_->volume() : 1.0f);
}

void VolumeSlider::Follow(const Engine::PointerEvent& event) {
    const Engine::RectTransform& rect = Engine::RectTransform::Of(gameObject());
    const Engine::UiRect area = rect.rect();
    // Avoids dividing by zero before layout gives a width.
    if (area.width <= 0.0f) return;
    // With left edge -100 and width 200, local x 50 gives 0.75.
    SetValue((rect.ScreenToLocal(event.position).x - area.x) / area.width);
}
