/*
 * Keeps the play state of one clip, logs its plays, stops and pauses, and hands one-shots to the
 * world's audio system as voices. paused_ is set only while playing_ is, so clearing playing_ must
 * go with clearing paused_. The audio system calls Advance to move the clip's time on, and a
 * one-shot leaves that time and state alone.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace Engine {

AudioSource::AudioSource(GameObject& owner, std::shared_ptr<const AudioClip> clip)
    : Component(owner), clip_(std::move(clip)) {
    world().Local<AudioSystem>().Register(*this);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the same clip again leaves it playing.
    if (clip == clip_) return;
    // Stop comes before the swap so that the log entry names the old clip. When the clip is not
    // playing, Stop is skipped and running one-shots go on.
    if (playing_) Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
void AudioSource::SetPitch(float pitch) { pitch_ = std::clamp(pitch, 0.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float blend) { spatialBlend_ = std::clamp(blend, 0.0f, 1.0f); }

void AudioSource::SetTime(float seconds) {
    // Without a clip the length is 0, so the time can only be 0.
    const float length = clip_ ? clip_->length() : 0.0f;
    time_ = std::clamp(seconds, 0.0f, length);
}

float AudioSource::audibleVolume() const {
    return mute_ ? 0.0f : world().Local<AudioSystem>().Audible(volume_, group_.get());
}

void AudioSource::Record(AudioEvent event, const AudioClip* clip, float volume) const {
    AudioLogEntry e;
    e.event = event;
    e.clip = clip ? clip->label() : std::string();
    e.source = gameObject().name();
    e.position = transform().position();
    e.spatial = spatial();
    e.volume = volume;
    e.pitch = pitch_;
    world().Local<AudioSystem>().Record(std::move(e), group_.get(), mute_);
}

// Gates both Play and PlayOneShot: a source that is off, or whose destruction has been requested,
// logs a warning and leaves its state as it was.
bool AudioSource::CanPlay(const AudioClip& clip) const {
    if (isActiveAndEnabled() && !destroyRequested()) return true;
    world().log().Warning("audio source on '" + gameObject().name() + "' is off: '" + clip.label() +
                          "' not played");
    return false;
}

void AudioSource::Play() {
    if (!clip_ || !CanPlay(*clip_)) return;
    playing_ = true;
    paused_ = false;
    time_ = 0.0f;
    // Advance skips this frame, so the frame's elapsed time is not charged to a clip that has just
    // started.
    startFrame_ = world().time().frameCount;
    Record(AudioEvent::Play, clip_.get(), volume_);
}

void AudioSource::Stop() {
    // Voices end before the playing_ check, since one-shots can sound while the source's own clip
    // is idle.
    world().Local<AudioSystem>().EndVoices(*this);
    if (!playing_) return;
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
    Record(AudioEvent::Stop, clip_.get(), volume_);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    Record(AudioEvent::Pause, clip_.get(), volume_);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    Record(AudioEvent::UnPause, clip_.get(), volume_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) {
        world().log().Warning("audio source on '" + gameObject().name() + "': one-shot without a clip");
        return;
    }
    if (!CanPlay(*clip)) return;
    // The scale has no upper limit, so the result may pass 1: volume 0.5 with scale 3 gives 1.5.
    const float volume = volume_ * std::max(volumeScale, 0.0f);
    // The entry is written first because the clip is moved into the voice below.
    Record(AudioEvent::PlayOneShot, clip.get(), volume);
    world().Local<AudioSystem>().StartVoice(AudioVoice{.id = 0,
                                                       .clip = std::move(clip),
                                                       .source = Ref<AudioSource>(*this),
                                                       .position = transform().position(),
                                                       .volume = volume,
                                                       .pitch = pitch_,
                                                       .time = 0.0f,
                                                       .group = group_,
                                                       .spatial = spatial(),
                                                       .startFrame = world().time().frameCount});
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vector3& position,
                                  float volume) {
    World::Current().Local<AudioSystem>().PlayClipAtPoint(std::move(clip), position, volume);
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Advance(float dt, int frame) {
    // Past this check clip_ is not null: Play needs a clip, and SetClip stops a playing one before
    // replacing it.
    if (!playing_ || paused_ || frame == startFrame_) return;
    const float length = clip_->length();
    time_ += dt * pitch_;
    if (time_ < length) return;
    // Looping keeps the overshoot: in a 2 s clip, 1.9 s plus 0.3 s gives 2.2 s and wraps to 0.2 s.
    // A clip of length 0 ends even when looping, as fmod by 0 gives no usable time.
    if (loop_ && length > 0.0f) {
        time_ = std::fmod(time_, length);
        return;
    }
    // A clip that runs out ends without a Stop entry in the log and leaves the source's one-shots
    // sounding.
    playing_ = false;
    time_ = 0.0f;
}

}  // namespace Engine
