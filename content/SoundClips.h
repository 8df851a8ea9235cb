// The game's sounds, made by our own code, and registered by path ("Sounds/Footstep1") in a world's
// resources. Each is a decaying tone under some noise; a bell's tone is three inharmonic partials,
// and a sound of several strikes starts its decay again at each. The footsteps, punches, camera
// shutter, cries, ghost sounds and the door belong to the characters and the building; the candle's
// flame, the wind chime and the interface's click to the props and the screens.
#pragma once

#include <memory>
#include <span>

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

    static std::span<const Desc> All();
    // The samples of one sound: mono, at SampleRate, the same every time.
    static std::shared_ptr<Engine::AudioClip> Make(const Desc& desc);
    // Adds every sound to the world's resources (made once for the process: worlds only read them,
    // so a room of fifteen clients keeps one copy).
    static void Register(Engine::World& world);
};
