// A sound by resource path ("Sounds/UseDoor"): its length and, when the game made it, its samples
// for the front end to play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Resource.h"

namespace Engine {

class AudioClip final : public Resource {
public:
    // A clip known by its length only (the front end finds the sound by name).
    AudioClip(std::string name, float length);
    // Interleaved samples in -1..1 (clipped beyond), kept as 16-bit steps of 1/32767: what the front
    // end plays, in half the memory of floats. The length follows from them.
    AudioClip(std::string name, int frequency, int channels, const std::vector<float>& samples);

    const std::string& name() const { return name_; }
    // The path it is registered under, or else its name: how the audio log names it.
    const std::string& label() const { return path().empty() ? name_ : path(); }
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Interleaved, in steps of 1/32767.
    const std::vector<std::int16_t>& samples() const { return samples_; }
    // The same in -1..1, e.g. to write them to a file.
    std::vector<float> SamplesInUnits() const;

private:
    std::string name_;
    int frequency_ = 44100;
    int channels_ = 1;
    std::vector<std::int16_t> samples_;
    float length_ = 0.0f;
};

}  // namespace Engine
