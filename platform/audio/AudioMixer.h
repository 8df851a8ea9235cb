// A mixer resource ("Sounds/InGameMixer"): a tree of groups under its root "Master". Sources are
// routed to a group; FindMatchingGroups looks groups up by part of their path.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/core/Resource.h"

namespace Engine {

class AudioMixer final : public Resource, public std::enable_shared_from_this<AudioMixer> {
public:
    // A mixer with its root group "Master".
    static std::shared_ptr<AudioMixer> Create(std::string name);

    const std::string& name() const { return name_; }
    std::shared_ptr<AudioMixerGroup> master() { return Share(*groups_.front()); }

    // Adds a group below the group at parentPath. Null and a log line when there is no such parent
    // or it already has a group of that name.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::string_view parentPath = "Master");
    // Every group whose path contains subPath ("GhostSound" finds "Master/GhostSound"), in the
    // order the groups were added.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath);

private:
    explicit AudioMixer(std::string name);
    std::shared_ptr<AudioMixerGroup> Share(AudioMixerGroup& group) { return {shared_from_this(), &group}; }
    AudioMixerGroup* Find(std::string_view path) const;

    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;  // the root first
};

}  // namespace Engine
