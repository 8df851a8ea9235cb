#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace Engine {

AudioClip::AudioClip(std::string name, float length)
    : name_(std::move(name)), length_(std::max(length, 0.0f)) {}

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      frequency_(std::max(frequency, 1)),
      channels_(std::max(channels, 1)),
      samples_(std::move(samples)),
      length_(static_cast<float>(samples_.size() / static_cast<std::size_t>(channels_)) /
              static_cast<float>(frequency_)) {}

}  // namespace Engine
