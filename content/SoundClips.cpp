/*
 * Turns the table of sound descriptions into audio clips and hands them to each world. Register
 * triggers Load once per process; Load walks the table and, for each entry, takes the file's
 * samples or falls back to Make, which computes them one by one. The clips are matched to their
 * paths by index alone, so the list Load returns must keep the table's length and order.
 */
#include "content/SoundClips.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "content/AssetPaths.h"
#include "content/WavFile.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/World.h"

namespace {

constexpr float kTwoPi = 6.28318531f;

constexpr SoundClips::Desc kSounds[] = {
    {"Sounds/Footstep1", 0.12f, 90.0f, 0.8f},
    {"Sounds/Footstep2", 0.12f, 110.0f, 0.8f},
    {"Sounds/Footstep3", 0.12f, 70.0f, 0.8f},
    {"Sounds/Punch", 0.15f, 160.0f, 0.6f},
    {"Sounds/GhostPunch", 0.3f, 60.0f, 0.5f},
    {"Sounds/CameraShoot", 0.2f, 1800.0f, 0.7f},
    {"Sounds/BeAttack_Man", 0.35f, 180.0f, 0.2f},
    {"Sounds/BeAttack_Fat", 0.35f, 130.0f, 0.2f},
    {"Sounds/BeAttack_Girl", 0.35f, 320.0f, 0.2f},
    {"Sounds/GhostPresence", 2.0f, 55.0f, 0.3f},
    {"Sounds/GhostMonitorTrigger", 1.0f, 240.0f, 0.5f},
    {"Sounds/GhostWhisper", 3.0f, 45.0f, 0.6f},
    {"Sounds/UseDoor", 0.6f, 85.0f, 0.45f},
    // A candle pulse: a soft puff of the flame.
    {"Sounds/CandleLight", 0.3f, 140.0f, 0.85f},
    // The wind chime: three rods struck in turn, ringing on.
    {"Sounds/WindChime", 2.4f, 1046.5f, 0.03f, true, 3},
    // A button of the interface: a short tick.
    {"Sounds/UiClick", 0.05f, 1400.0f, 0.35f},
};

// A bell's partials (frequency ratios and weights): the first modes of a struck rod, not harmonic.
constexpr float kBellRatios[] = {1.0f, 2.76f, 5.40f};
// The weights add up to 1, so a bell stays within -1..1 like the plain sine.
constexpr float kBellWeights[] = {0.6f, 0.27f, 0.13f};
// Each strike of a bell sounds a rod a little higher than the one before.
constexpr float kRodSteps[] = {1.0f, 1.26f, 1.12f};

float Tone(const SoundClips::Desc& desc, float t, int strike) {
    if (!desc.bell) return std::sin(kTwoPi * desc.pitch * t);
    // For the wind chime the three rods sound at 1046.5, about 1318.6 and about 1172.1 Hz; a
    // fourth strike would start again with the first.
    const float base = desc.pitch * kRodSteps[strike % 3];
    float sum = 0.0f;
    for (int p = 0; p < 3; ++p) sum += kBellWeights[p] * std::sin(kTwoPi * base * kBellRatios[p] * t);
    return sum;
}

// "Footstep1" for "Sounds/Footstep1".
std::string Name(const SoundClips::Desc& desc) {
    // A path without a slash comes back whole, because npos + 1 wraps round to 0.
    const std::string path(desc.path);
    return path.substr(path.find('/') + 1);
}

}  // namespace

std::span<const SoundClips::Desc> SoundClips::All() { return kSounds; }

std::shared_ptr<Engine::AudioClip> SoundClips::Make(const Desc& desc) {
    const int count = static_cast<int>(desc.seconds * SampleRate);
    const float strikeLength = desc.seconds / static_cast<float>(desc.strikes);
    std::vector<float> samples(static_cast<std::size_t>(count));
    std::uint32_t state = 0x9E3779B9u;  // a fixed generator: the same noise every time
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits, 0..16777215, are scaled to 0..2 and moved down to -1..1, 1 itself
        // excluded.
        const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        const float t = static_cast<float>(i) / SampleRate;
        const int strike = static_cast<int>(t / strikeLength);
        const float sinceStrike = t - static_cast<float>(strike) * strikeLength;
        // Falls from 1 to about 0.02 over each strike. The wind chime's strikes last 2.4 / 3 = 0.8
        // s, so at t = 1.0 it is in strike 1, 0.2 s in, at exp(-1), about 0.37.
        const float envelope = std::exp(-4.0f * sinceStrike / strikeLength);
        samples[static_cast<std::size_t>(i)] =
            0.5f * envelope * (desc.noise * noise + (1.0f - desc.noise) * Tone(desc, t, strike));
    }
    return std::make_shared<Engine::AudioClip>(Name(desc), SampleRate, 1, samples);
}

std::string SoundClips::FileName(const Desc& desc) { return Name(desc) + ".wav"; }

std::vector<std::shared_ptr<Engine::AudioClip>> SoundClips::Load(const std::filesystem::path& folder,
                                                                 std::vector<std::string>& problems) {
    std::vector<std::shared_ptr<Engine::AudioClip>> clips;
    for (const Desc& desc : kSounds) {
        const std::filesystem::path file = folder / FileName(desc);
        // With an error code the check does not throw; a path that cannot be examined counts as
        // missing and the sound is made.
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            std::string whyNot;
            if (std::optional<WavSound> sound = WavFile::Read(file, whyNot)) {
                clips.push_back(
                    std::make_shared<Engine::AudioClip>(Name(desc), sound->frequency, sound->channels, sound->samples));
                // Each entry must add exactly one clip; without this the made sound would follow
                // the one from the file.
                continue;
            }
            problems.push_back("the sound " + file.string() + " does not read (" + whyNot + "); it is made instead");
        }
        clips.push_back(Make(desc));
    }
    return clips;
}

void SoundClips::Register(Engine::World& world) {
    // Must be initialised before clips, whose initialiser fills it.
    static std::vector<std::string> problems;
    static const std::vector<std::shared_ptr<Engine::AudioClip>> clips = Load(AssetsDirectory() / Folder, problems);
    static std::once_flag told;
    std::call_once(told, [&world] {
        for (const std::string& problem : problems) world.log().Warning(problem);
    });
    for (std::size_t i = 0; i < clips.size(); ++i) world.resources().Add(kSounds[i].path, clips[i]);
}
