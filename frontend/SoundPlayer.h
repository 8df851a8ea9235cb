// Plays a world's sound model through OpenAL: each playing source and each one-shot voice gets an
// OpenAL source that follows its position, volume (mixer groups and master applied) and pitch,
// heard from the world's listener; non-spatial ones sound at the listener. A clip with samples is
// played as they are (mono for positional sound), one known by its length alone as a generated
// tone of that length. Without an audio device the player stays silent and says so once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace Engine {
class AudioClip;
class AudioSource;
class World;
}  // namespace Engine

namespace Frontend {

class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Brings what sounds in line with the world's sound model; call once a frame after the step.
    void Update(Engine::World& world);
    // OpenAL sources now sounding (playing sources and one-shots).
    int sounding() const { return static_cast<int>(sources_.size() + voices_.size()); }
    bool silent() const { return !context_; }

private:
    struct Playing {
        unsigned source = 0;
        const Engine::AudioClip* clip = nullptr;
        bool seen = false;
    };
    unsigned Buffer(const std::shared_ptr<const Engine::AudioClip>& clip);
    Playing Start(const std::shared_ptr<const Engine::AudioClip>& clip, float offset, bool loop);
    void StopUnseen(std::map<std::uintptr_t, Playing>& playing);

    void* device_ = nullptr;
    void* context_ = nullptr;
    // Buffers by clip; the clip is held so its address is not reused while the buffer lives.
    std::map<const Engine::AudioClip*, std::pair<std::shared_ptr<const Engine::AudioClip>, unsigned>>
        buffers_;
    std::map<std::uintptr_t, Playing> sources_;  // by AudioSource address
    std::map<std::uintptr_t, Playing> voices_;   // by voice id
};

}  // namespace Frontend
