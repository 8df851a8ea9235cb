/*
 * Runs the play state and clock of a particle effect. Play, Stop and Pause set flags on one system
 * or a whole hierarchy, while Update advances the clock of a playing system and wraps or stops it
 * at the end of its duration.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace Engine {

ParticleSystem::ParticleSystem(GameObject& owner) : Component(owner) {
    world().Local<RenderSystem>().Register(*this);
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) return f(*this);
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        // A paused system still has playing_ set, so Play resumes it at the time it had reached.
        if (!p.playing_) p.time_ = 0.0f;
        p.playing_ = true;
        p.paused_ = false;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        p.playing_ = false;
        p.paused_ = false;
        p.time_ = 0.0f;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    // Pausing a stopped system leaves it stopped, since only a playing one takes the flag.
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.paused_ = p.playing_; });
}

// The lower bound also keeps the divisor of fmod in Update above zero.
void ParticleSystem::SetDuration(float seconds) { duration_ = std::max(seconds, 0.05f); }
void ParticleSystem::SetStartSize(float size) { startSize_ = std::max(size, 0.0f); }
void ParticleSystem::SetEmissionRate(float rate) { emissionRate_ = std::max(rate, 0.0f); }

void ParticleSystem::OnEnable() {
    if (playOnAwake_) Play(false);
}

void ParticleSystem::OnDisable() { Stop(false); }

void ParticleSystem::Update() {
    if (!isPlaying()) return;
    time_ += world().time().deltaTime;
    if (time_ < duration_) return;
    // The remainder carries into the next cycle: with a duration of 5, a time of 5.2 becomes 0.2.
    if (loop_)
        time_ = std::fmod(time_, duration_);
    else
        Stop(false);
}

}  // namespace Engine
