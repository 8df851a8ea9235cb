// A sound by resource path ("Sounds/UseDoor"): its length and, when the game made it, its samples
// for the front end to play.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Resource.h"

namespace Engine {

class AudioClip final : public Resource {
public:
    // A clip known by its length only (the front end finds the sound by name).
    AudioClip(std::string name, float length);
    // Interleaved samples in -1..1; the length follows from them.
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);

    const std::string& name() const { return name_; }
    // The path it is registered under, or else its name: how the audio log names it.
    const std::string& label() const { return path().empty() ? name_ : path(); }
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    int frequency_ = 44100;
    int channels_ = 1;
    std::vector<float> samples_;
    float length_ = 0.0f;
};

}  // namespace Engine
