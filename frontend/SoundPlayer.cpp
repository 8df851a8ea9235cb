/*
 * Mirrors the world's sound model in OpenAL, frame by frame. Update walks the playing sources and
 * the voices, has Start open an OpenAL source for each new one, marks it as seen and refreshes its
 * place, gain and pitch; StopUnseen then ends those the walk did not mark. Start takes its sound
 * data from Buffer, which keeps one OpenAL buffer per clip until the destructor. A null context_
 * means silence, and both Update and the destructor return at once on it.
 */
#include "frontend/SoundPlayer.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace Frontend {

namespace {

constexpr int kToneRate = 22050;
constexpr float kLongestTone = 3.0f;  // seconds; longer clips loop a tone of this length

// The engine is left-handed (+z forward); OpenAL is right-handed.
void ToAl(const Engine::Vector3& v, float out[3]) {
    // Negating one axis switches handedness: forward (0, 0, 1) becomes (0, 0, -1), OpenAL's own
    // default facing, while right and up stay as they are.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// A soft tone whose pitch comes from the clip's name, so each sound is told apart.
std::vector<std::int16_t> Tone(const Engine::AudioClip& clip) {
    // A clip of length 0 still gets 0.05 s, or 1102 samples, and one of 10 s gets 3 s, or 66150
    // samples.
    const float length = std::clamp(clip.length(), 0.05f, kLongestTone);
    const auto count = static_cast<std::size_t>(length * kToneRate);
    // The same label gives the same pitch throughout a run, from 180 to 779 Hz; two labels may
    // still land on one pitch.
    const float hz = 180.0f + static_cast<float>(std::hash<std::string>{}(clip.label()) % 600);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kToneRate;
        // Fades in over the first 10 ms and out over the last 50 ms, since a wave cut off abruptly
        // clicks. In a 1 s tone the envelope is 0.5 both at 0.005 s and at 0.975 s.
        const float envelope = std::min({1.0f, t / 0.01f, (length - t) / 0.05f});
        const float wave = std::sin(2.0f * std::numbers::pi_v<float> * hz * t);
        // The peak is 0.3 * 32767, about 9830, well inside 16 bits.
        samples[i] = static_cast<std::int16_t>(wave * std::max(envelope, 0.0f) * 0.3f * 32767.0f);
    }
    return samples;
}

}  // namespace

SoundPlayer::SoundPlayer() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        spdlog::info("no audio device: the game runs silent");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        spdlog::info("the audio device cannot be used: the game runs silent");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return;
    }
    // Stored only once the context is current, so a failure above leaves both null and silent()
    // true.
    device_ = device;
    context_ = context;
    // With the reference distance of 2 set in Start, a sound has full gain up to 2 units away and
    // half at 4.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

SoundPlayer::~SoundPlayer() {
    if (!context_) return;
    // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
    // uses.
    for (auto* playing : {&sources_, &voices_})
        for (auto& [key, p] : *playing) alDeleteSources(1, &p.source);
    for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.second);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// Makes the clip's buffer on first use and finds it by address afterwards. OpenAL copies the
// samples, so a later change to them is not heard. The clip must not be null; Update skips entries
// without one.
unsigned SoundPlayer::Buffer(const std::shared_ptr<const Engine::AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (clip->samples().empty()) {
        const auto tone = Tone(*clip);
        alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * 2), kToneRate);
    } else {
        // Positional sound needs one channel: the channels are mixed down.
        const int channels = std::max(clip->channels(), 1);
        const auto& in = clip->samples();
        // Each output sample is the average of one frame: a stereo pair of 1000 and 3000 becomes
        // 2000. The division drops an incomplete last frame.
        std::vector<std::int16_t> mono(in.size() / static_cast<std::size_t>(channels));
        for (std::size_t i = 0; i < mono.size(); ++i) {
            int sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += in[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            mono[i] = static_cast<std::int16_t>(sum / channels);
        }
        alBufferData(buffer, AL_FORMAT_MONO16, mono.data(), static_cast<ALsizei>(mono.size() * 2),
                     clip->frequency());
    }
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

SoundPlayer::Playing SoundPlayer::Start(const std::shared_ptr<const Engine::AudioClip>& clip, float offset,
                                        bool loop) {
    Playing p;
    p.clip = clip.get();
    alGenSources(1, &p.source);
    alSourcei(p.source, AL_BUFFER, static_cast<ALint>(Buffer(clip)));
    // A tone is at most kLongestTone long, so for a longer clip it repeats until the model drops
    // the sound and StopUnseen ends it.
    alSourcei(p.source, AL_LOOPING, loop || clip->length() > kLongestTone ? AL_TRUE : AL_FALSE);
    alSourcef(p.source, AL_REFERENCE_DISTANCE, 2.0f);
    // A sound first met partway through joins at the model's time instead of starting over.
    alSourcef(p.source, AL_SEC_OFFSET, std::max(offset, 0.0f));
    alSourcePlay(p.source);
    return p;
}

// Ends what the last walk did not mark and clears the other marks for the next frame. erase hands
// back the following entry, so the iterator stays valid.
void SoundPlayer::StopUnseen(std::map<std::uintptr_t, Playing>& playing) {
    for (auto it = playing.begin(); it != playing.end();) {
        if (it->second.seen) {
            it->second.seen = false;
            ++it;
            continue;
        }
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
        it = playing.erase(it);
    }
}

void SoundPlayer::Update(Engine::World& world) {
    if (!context_) return;
    Engine::World::Scope scope(world);
    auto& audio = world.Local<Engine::AudioSystem>();
    float at[3], forward[6];
    // With no listener, OpenAL keeps the position and orientation set last.
    if (Engine::AudioListener* listener = audio.listener()) {
        const Engine::Transform& t = listener->transform();
        ToAl(t.position(), at);
        ToAl(t.forward(), forward);
        // OpenAL takes the orientation as six floats, forward first and then up.
        ToAl(t.up(), forward + 3);
        alListenerfv(AL_POSITION, at);
        alListenerfv(AL_ORIENTATION, forward);
    }
    alListenerf(AL_GAIN, 1.0f);  // the master volume is in each sound's audible volume
    auto place = [](const Playing& p, bool spatial, const Engine::Vector3& position, float gain,
                    float pitch) {
        float where[3];
        ToAl(position, where);
        // A non-spatial sound sits at the origin relative to the listener, so neither distance nor
        // direction changes it.
        alSourcei(p.source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
        if (spatial)
            alSourcefv(p.source, AL_POSITION, where);
        else
            alSource3f(p.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(p.source, AL_GAIN, gain);
        // A pitch of 0 or below, which OpenAL does not accept, plays at 0.5.
        alSourcef(p.source, AL_PITCH, std::clamp(pitch, 0.5f, 2.0f));
    };
    for (Engine::AudioSource* s : audio.playingSources()) {
        if (!s->clip()) continue;
        const auto key = reinterpret_cast<std::uintptr_t>(s);
        auto it = sources_.find(key);
        // An OpenAL source stays tied to the buffer it was started with, so a changed clip needs a
        // new one. Deleting a source that is playing also stops it.
        if (it != sources_.end() && it->second.clip != s->clip().get()) {
            alDeleteSources(1, &it->second.source);
            sources_.erase(it);
            it = sources_.end();
        }
        if (it == sources_.end()) it = sources_.emplace(key, Start(s->clip(), s->time(), s->loop())).first;
        // Needed for a sound just started too, or StopUnseen would end it in this same frame.
        it->second.seen = true;
        place(it->second, s->spatial(), s->transform().position(), s->audibleVolume(), s->pitch());
    }
    for (const Engine::AudioVoice& v : audio.voices()) {
        if (!v.clip) continue;
        auto it = voices_.find(v.id);
        if (it == voices_.end()) it = voices_.emplace(v.id, Start(v.clip, v.time, false)).first;
        it->second.seen = true;
        place(it->second, v.spatial, v.position, audio.Audible(v.volume, v.group.get()), v.pitch);
    }
    // Has to follow both walks: a sound not yet marked would be taken for one that has ended.
    StopUnseen(sources_);
    StopUnseen(voices_);
}

}  // namespace Frontend
