/*
 * Keeps a bounded queue of entries: a new one pushes out the oldest once the log is full, and
 * recorded_ goes on counting.
 */
#include "platform/audio/AudioLog.h"

#include <algorithm>

namespace Engine {

std::vector<AudioLogEntry> AudioLog::Of(std::string_view clip) const {
    std::vector<AudioLogEntry> out;
    std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(out),
                 [&](const AudioLogEntry& e) { return e.clip == clip; });
    return out;
}

void AudioLog::SetCapacity(std::size_t capacity) {
    capacity_ = std::max<std::size_t>(capacity, 1);
    while (entries_.size() > capacity_) entries_.pop_front();
}

void AudioLog::Record(AudioLogEntry entry) {
    // The capacity is at least 1, so a full queue has a front to drop.
    if (entries_.size() == capacity_) entries_.pop_front();
    entries_.push_back(std::move(entry));
    ++recorded_;
}

}  // namespace Engine
