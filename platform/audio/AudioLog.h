// What the sound model played in one world, newest last: which clip, from which object, where,
// when, through which mixer group and how loud. Tests read it; it keeps the latest `capacity`
// entries so a long match does not grow it without end.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace Engine {

enum class AudioEvent { Play, PlayOneShot, PlayAtPoint, Stop, Pause, UnPause };

struct AudioLogEntry {
    AudioEvent event = AudioEvent::Play;
    std::string clip;    // the clip's resource path, or its name when it has none
    std::string source;  // name of the source's object; empty for a clip played at a point
    Vector3 position{0.0f};
    bool spatial = true;
    std::string group;     // path of the mixer group; empty when routed straight to the master
    float volume = 1.0f;   // as asked: the source's volume times a one-shot's scale
    float audible = 1.0f;  // after the mixer groups, the master volume and muting
    float pitch = 1.0f;
    float time = 0.0f;  // game time of the world
    int frame = 0;
};

class AudioLog {
public:
    const std::deque<AudioLogEntry>& entries() const { return entries_; }
    // Entries of one clip, oldest first.
    std::vector<AudioLogEntry> Of(std::string_view clip) const;
    // Entries ever recorded, also those no longer kept.
    std::uint64_t recorded() const { return recorded_; }

    std::size_t capacity() const { return capacity_; }
    void SetCapacity(std::size_t capacity);
    void Clear() { entries_.clear(); }
    void Record(AudioLogEntry entry);

private:
    std::deque<AudioLogEntry> entries_;
    std::size_t capacity_ = 4096;
    std::uint64_t recorded_ = 0;
};

}  // namespace Engine
