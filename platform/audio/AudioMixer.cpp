/*
 * Builds a tree of groups kept in one flat list with the root first, finds them by path, and hands
 * them out as pointers that share ownership of the mixer.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/core/EngineLog.h"

namespace Engine {

// The constructor is private, which rules out std::make_shared; the mixer must be owned by a
// shared_ptr before Share can call shared_from_this.
std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup("Master", nullptr)));
}

AudioMixerGroup* AudioMixer::Find(std::string_view path) const {
    for (const auto& g : groups_)
        if (g->path() == path) return g.get();
    return nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, std::string_view parentPath) {
    AudioMixerGroup* parent = Find(parentPath);
    if (!parent) {
        Debug::LogWarning("mixer '" + name_ + "' has no group '" + std::string(parentPath) + "'");
        return nullptr;
    }
    // A '/' inside a name would make its path read like that of a deeper group.
    if (name.empty() || name.find('/') != std::string::npos || Find(parent->path() + "/" + name)) {
        Debug::LogWarning("mixer '" + name_ + "' cannot add a group '" + name + "' below '" + parent->path() +
                          "'");
        return nullptr;
    }
    // Each group has its own allocation, so parent pointers and handles stay valid when the list
    // grows.
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(std::move(name), parent)));
    return Share(*groups_.back());
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    // An empty subPath matches every group, and so does "Master", which begins every path.
    for (const auto& g : groups_)
        if (g->path().find(subPath) != std::string::npos) out.push_back(Share(*g));
    return out;
}

}  // namespace Engine
