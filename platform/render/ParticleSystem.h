// A particle effect (the candle's flame): playing or stopped, its look for the front end, and the
// layer of its object that cameras select by. It plays when its object becomes active if it plays
// on awake, and stops when the object goes inactive.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {

class ParticleSystem final : public Component {
public:
    explicit ParticleSystem(GameObject& owner);

    // withChildren: also every particle system below this object, inactive ones included.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Pause(bool withChildren = true);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Length of one cycle in seconds; a system that does not loop stops after one.
    float duration() const { return duration_; }
    void SetDuration(float seconds);
    const Color& startColor() const { return startColor_; }
    void SetStartColor(const Color& color) { startColor_ = color; }
    float startSize() const { return startSize_; }
    void SetStartSize(float size);
    // Particles per second.
    float emissionRate() const { return emissionRate_; }
    void SetEmissionRate(float rate);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& f);

    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    bool playOnAwake_ = true;
    bool loop_ = true;
    float duration_ = 5.0f;
    Color startColor_{};
    float startSize_ = 1.0f;
    float emissionRate_ = 10.0f;
};

}  // namespace Engine
