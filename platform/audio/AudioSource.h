// A sound source on an object: one clip that plays, loops, pauses and stops, plus one-shots laid
// over it, heard from the object's position. A source that is switched off (or whose object goes
// inactive) stops; it starts by itself when switched on if it plays on awake.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/core/Component.h"

namespace Engine {

class AudioSource final : public Component {
public:
    explicit AudioSource(GameObject& owner, std::shared_ptr<const AudioClip> clip = nullptr);

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    // 0..1.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    // Playback rate, 0..3.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    // 0: heard the same everywhere; 1: from the object's position.
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    bool spatial() const { return spatialBlend_ > 0.0f; }
    // Null: straight to the master volume.
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { group_ = std::move(group); }

    // Plays the clip from its start (again, when it was playing). A source that is off or has no
    // clip plays nothing; one that is off says so in the log.
    void Play();
    // Also ends the one-shots of this source.
    void Stop();
    void Pause();
    void UnPause();
    // The clip once over whatever plays; volumeScale multiplies the source's volume.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // A one-shot that plays once at a place, not tied to any source.
    static void PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vector3& position,
                                float volume = 1.0f);

    // The clip (not the one-shots) is playing and not paused.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    float time() const { return time_; }
    void SetTime(float seconds);
    // The volume that reaches the ears: mute, mixer groups and master applied.
    float audibleVolume() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    void Advance(float dt, int frame);
    bool CanPlay(const AudioClip& clip) const;
    // Writes what happened to the world's audio log, as heard through this source.
    void Record(AudioEvent event, const AudioClip* clip, float volume) const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = false;
    float spatialBlend_ = 1.0f;
    std::shared_ptr<AudioMixerGroup> group_;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    int startFrame_ = 0;  // the frame Play was called in: the clip's time runs from the next one
};

}  // namespace Engine
