/*
 * Fixes a group's path when it is made and works out its volume on demand by walking up to the
 * root, so a change on a parent takes effect at once: 0.5 below 0.5 gives 0.25.
 */
#include "platform/audio/AudioMixerGroup.h"

#include <algorithm>

namespace Engine {

AudioMixerGroup::AudioMixerGroup(std::string name, AudioMixerGroup* parent)
    : name_(std::move(name)), path_(parent ? parent->path_ + "/" + name_ : name_), parent_(parent) {}

void AudioMixerGroup::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

float AudioMixerGroup::effectiveVolume() const {
    float v = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent_) {
        if (g->mute_) return 0.0f;
        v *= g->volume_;
    }
    return v;
}

}  // namespace Engine
