/*
 * Holds the sound state of a world and moves it on once per OnTweenStep. Sources and listeners
 * register themselves and are held by Ref, and empty refs are dropped when the lists are next
 * walked. One-shots are voices owned here, started by a source or at a point, and removed when
 * they run out or their source goes off. Log entries from both paths pass through Record, which
 * adds the time and the audible volume.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

namespace Engine {

namespace {
bool Live(const Component& c) { return !c.destroyRequested() && c.isActiveAndEnabled(); }
}  // namespace

void AudioSystem::Register(AudioSource& source) { sources_.emplace_back(source); }
void AudioSystem::Register(AudioListener& listener) { listeners_.emplace_back(listener); }

void AudioSystem::SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

// Multiplies the three stages: 0.8 through a group at 0.5 with the master at 0.5 gives 0.2. No
// group counts as 1.
float AudioSystem::Audible(float volume, const AudioMixerGroup* group) const {
    return volume * (group ? group->effectiveVolume() : 1.0f) * masterVolume_;
}

std::vector<AudioSource*> AudioSystem::playingSources() {
    // Empty refs go first because the loop below dereferences each one that is left.
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    std::vector<AudioSource*> out;
    for (const Ref<AudioSource>& r : sources_)
        if (r->isPlaying()) out.push_back(r.Get());
    return out;
}

AudioListener* AudioSystem::listener() {
    std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r; });
    // Erasing keeps the order, so the earliest registered listener that is live wins.
    for (const Ref<AudioListener>& r : listeners_)
        if (Live(*r)) return r.Get();
    return nullptr;
}

void AudioSystem::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vector3& position,
                                  float volume) {
    if (!clip) {
        world_->log().Warning("clip played at a point is missing");
        return;
    }
    // Negative volumes become 0; there is no upper limit.
    volume = std::max(volume, 0.0f);
    AudioLogEntry e;
    e.event = AudioEvent::PlayAtPoint;
    // The label is read here, before the clip is moved into the voice.
    e.clip = clip->label();
    e.position = position;
    e.volume = volume;
    Record(std::move(e), nullptr, false);
    StartVoice(AudioVoice{.id = 0,
                          .clip = std::move(clip),
                          .source = nullptr,
                          .position = position,
                          .volume = volume,
                          .pitch = 1.0f,
                          .time = 0.0f,
                          .group = nullptr,
                          .spatial = true,
                          .startFrame = world_->time().frameCount});
}

void AudioSystem::StartVoice(AudioVoice voice) {
    // Replaces the 0 the callers pass; ids count up from 1 and are not reused when a voice ends.
    voice.id = nextVoice_++;
    voices_.push_back(std::move(voice));
}

void AudioSystem::EndVoices(const AudioSource& source) {
    // A voice played at a point has a null source, so it matches no source and plays on.
    std::erase_if(voices_, [&](const AudioVoice& v) { return v.source == &source; });
}

void AudioSystem::Record(AudioLogEntry entry, const AudioMixerGroup* group, bool muted) {
    entry.group = group ? group->path() : std::string();
    // Worked out once, at the time of the event; later volume changes do not alter the entry.
    entry.audible = muted ? 0.0f : Audible(entry.volume, group);
    entry.time = world_->time().time;
    entry.frame = world_->time().frameCount;
    log_.Record(std::move(entry));
}

// Moves a one-shot on; false once it is over or its source is off. (A source that stops or goes
// off ends its one-shots itself; the check covers a source whose destruction is pending.)
bool AudioSystem::Advance(AudioVoice& voice, float dt, int frame) const {
    // A voice without a source skips this block and keeps the position and pitch it started with.
    if (AudioSource* s = voice.source.Get()) {
        if (!Live(*s)) return false;
        // Returning before the time moves keeps a paused voice in the list at its place.
        if (s->isPaused()) return true;
        voice.position = s->transform().position();
        voice.pitch = s->pitch();
    }
    // At pitch 2, a step of 0.1 s moves the voice on by 0.2 s; in its starting frame it stays at
    // 0.
    if (frame != voice.startFrame) voice.time += dt * voice.pitch;
    return voice.time < voice.clip->length();
}

void AudioSystem::OnTweenStep(float) {
    // The step passed in is ignored in favour of the unscaled time.
    const float dt = world_->time().unscaledDeltaTime;
    const int frame = world_->time().frameCount;
    // One pass drops the destroyed sources and moves the others on.
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) {
        AudioSource* s = r.Get();
        // std::erase_if calls the predicate once per element, so a source does not advance twice
        // in a pass.
        if (s) s->Advance(dt, frame);
        return !s;
    });
    std::erase_if(voices_, [&](AudioVoice& v) { return !Advance(v, dt, frame); });
}

}  // namespace Engine
