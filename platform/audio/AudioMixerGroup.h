// One group of a mixer ("Master/GhostSound"): a volume that scales every sound routed through it
// and through the groups below it. Groups belong to their mixer; a handle to a group keeps the
// whole mixer alive.
#pragma once

#include <string>

namespace Engine {

class AudioMixerGroup {
public:
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

    const std::string& name() const { return name_; }
    // Names from the mixer's root, joined by '/': "Master/Sfx/GhostSound".
    const std::string& path() const { return path_; }
    AudioMixerGroup* parent() const { return parent_; }

    // 0..1.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    // This group's volume times its parents'; 0 when one of them is muted.
    float effectiveVolume() const;

private:
    friend class AudioMixer;
    AudioMixerGroup(std::string name, AudioMixerGroup* parent);

    std::string name_;
    std::string path_;
    AudioMixerGroup* parent_;
    float volume_ = 1.0f;
    bool mute_ = false;
};

}  // namespace Engine
