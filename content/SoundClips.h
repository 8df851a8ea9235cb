// The game's sounds, made by our own code, and registered by path ("Sounds/Footstep1") in a world's
// resources. Each is a decaying tone under some noise; a bell's tone is three inharmonic partials,
// and a sound of several strikes starts its decay again at each. The footsteps, punches, camera
// shutter, cries, ghost sounds and the door belong to the characters and the building; the candle's
// flame, the wind chime and the interface's click to the props and the screens.
//
// zuzid-art writes them as WAV files under assets/sounds/ (<Name>.wav); the game plays a file that
// is there and reads in place of the sound it would make, so a sound can be replaced by a file of
// the same name. A missing file is made instead; so is an unreadable one, with a warning.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
class World;
}  // namespace Engine

class SoundClips {
public:
    static constexpr int SampleRate = 22050;

    struct Desc {
        const char* path;
        float seconds;
        float pitch;      // Hz of the tone (a bell's lowest partial)
        float noise;      // 0..1 share of noise
        bool bell = false;
        int strikes = 1;  // evenly spaced over the length
    };

    static constexpr const char* Folder = "sounds";  // under the assets folder

    static std::span<const Desc> All();
    // The samples of one sound: mono, at SampleRate, the same every time.
    static std::shared_ptr<Engine::AudioClip> Make(const Desc& desc);
    // "Footstep1.wav" for "Sounds/Footstep1".
    static std::string FileName(const Desc& desc);
    // Every sound, in the order of All(): from its file in `folder` when that reads, else made;
    // each file that does not read adds a line to `problems`.
    static std::vector<std::shared_ptr<Engine::AudioClip>> Load(const std::filesystem::path& folder,
                                                                std::vector<std::string>& problems);
    // Adds every sound to the world's resources. They are loaded once for the process (worlds only
    // read them, so a room of fifteen clients keeps one copy); the first world logs the problems.
    static void Register(Engine::World& world);
};
