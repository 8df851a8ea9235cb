// A trigger zone that plays its own sound while a ghost is inside: the sound starts half a second
// after a ghost enters and stops half a second after the last one leaves. A ghost that vanishes
// inside (it left the match) leaves the list within a second; the sound stops at the next full check,
// every six seconds.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class AudioSource;
}

namespace Qor::Character {

class Character;

class GhostSound final : public Engine::Component {
public:
    static constexpr float CheckDelay = 0.5f;
    static constexpr int FullCheckTicks = 6;

    explicit GhostSound(Engine::GameObject& owner) : Component(owner) {}

    // Plays the sound when a ghost that still exists is listed (a playing sound goes on).
    void CheckStart();
    // Stops the sound when no such ghost is listed.
    void CheckStop();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    Engine::Ref<Engine::AudioSource> Source;
    // One entry per entry event of a ghost's collider.
    std::vector<Engine::Ref<Character>> Ghosts;
    float Timer = 0.0f;
    int DelayCheck = 0;

private:
    bool AnyGhostInside() const;
    static Character* GhostOf(Engine::Collider& other);
};

}  // namespace Qor::Character
