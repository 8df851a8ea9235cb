// Sounds as WAV files: 16-bit PCM, one or two channels. Reading checks every field it uses and
// gives a one-line reason for a file it cannot take; it never trusts a size the file states.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct WavSound {
    int frequency = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved, -1..1
};

class WavFile {
public:
    // The file's bytes for a sound (samples outside -1..1 are clipped).
    static std::vector<std::uint8_t> Encode(const WavSound& sound);
    static std::optional<WavSound> Decode(const std::vector<std::uint8_t>& bytes, std::string& whyNot);

    static bool Write(const std::filesystem::path& file, const WavSound& sound);
    // Empty, with the reason, when the file is missing or cannot be read as a sound.
    static std::optional<WavSound> Read(const std::filesystem::path& file, std::string& whyNot);
};
