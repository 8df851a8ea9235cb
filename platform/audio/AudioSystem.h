// The sound model of one world (a world local): the master volume, the sources and listeners, the
// one-shots now sounding, and the audio log. Once a frame, after the updates, it moves every
// playing clip on by the frame's unscaled time (sound does not slow with the game's time scale);
// a clip started in a frame begins to move in the next one. The front end plays what it holds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/core/FrameHook.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Engine {

class AudioListener;
class AudioSource;
class World;

// A one-shot: on a source (it follows and pauses with it) or at a fixed point.
struct AudioVoice {
    std::uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    Ref<AudioSource> source;  // null for a clip played at a point
    Vector3 position{0.0f};   // where it sounds; a source's one-shot follows the source each frame
    float volume = 1.0f;      // as asked, before groups and master
    float pitch = 1.0f;       // a source's one-shot takes the source's pitch each frame
    float time = 0.0f;
    std::shared_ptr<AudioMixerGroup> group;
    bool spatial = true;
    int startFrame = 0;
};

class AudioSystem final : public FrameHook {
public:
    explicit AudioSystem(World& world) : world_(&world) {}

    // 0..1.
    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);
    // A volume after the group chain and the master.
    float Audible(float volume, const AudioMixerGroup* group) const;

    AudioLog& log() { return log_; }
    const AudioLog& log() const { return log_; }

    // Sources whose clip is playing, in creation order.
    std::vector<AudioSource*> playingSources();
    const std::vector<AudioVoice>& voices() const { return voices_; }
    // The first active, enabled listener, or null.
    AudioListener* listener();

    // A null clip plays nothing and logs.
    void PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vector3& position, float volume = 1.0f);

    void OnTweenStep(float dt) override;

private:
    friend class AudioListener;
    friend class AudioSource;
    void Register(AudioSource& source);
    void Register(AudioListener& listener);
    void StartVoice(AudioVoice voice);
    void EndVoices(const AudioSource& source);
    // Stamps the entry with the time, the group and the audible volume, and keeps it.
    void Record(AudioLogEntry entry, const AudioMixerGroup* group, bool muted);
    bool Advance(AudioVoice& voice, float dt, int frame) const;

    World* world_;
    float masterVolume_ = 1.0f;
    AudioLog log_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    std::vector<AudioVoice> voices_;
    std::uint64_t nextVoice_ = 1;
};

}  // namespace Engine
