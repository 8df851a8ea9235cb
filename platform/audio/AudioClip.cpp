/*
 * Stores float samples as 16-bit steps and turns them back into floats on request; a clip made
 * from a length alone holds no samples.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AudioClip::AudioClip(std::string name, float length)
    : name_(std::move(name)), length_(std::max(length, 0.0f)) {}

namespace {

constexpr float kSteps = 32767.0f;  // steps of a 16-bit sample from 0 to 1

}  // namespace

// length_ is declared last, so the clamped channels_ and frequency_ are ready when it divides by
// them; 5 samples on 2 channels count as 2 whole frames.
AudioClip::AudioClip(std::string name, int frequency, int channels, const std::vector<float>& samples)
    : name_(std::move(name)),
      frequency_(std::max(frequency, 1)),
      channels_(std::max(channels, 1)),
      length_(static_cast<float>(samples.size() / static_cast<std::size_t>(channels_)) /
              static_cast<float>(frequency_)) {
    samples_.reserve(samples.size());
    // Clamping before rounding keeps the result within 16 bits: 1.5 becomes 32767.
    for (const float s : samples)
        samples_.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * kSteps)));
}

std::vector<float> AudioClip::SamplesInUnits() const {
    std::vector<float> out;
    out.reserve(samples_.size());
    for (const std::int16_t s : samples_) out.push_back(static_cast<float>(s) / kSteps);
    return out;
}

}  // namespace Engine
