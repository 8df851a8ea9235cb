// The sounds of one character, on every copy: footsteps driven by the character's state (not by the
// body's speed) and single sounds chosen by PlayerAudioType.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "characters/PlayerAudioType.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Qor::Character {

class Character;

class CharacterAudio final : public Engine::Component {
public:
    using Clip = std::shared_ptr<const Engine::AudioClip>;
    // Seconds between two footsteps in the animation mode: one step of the walk cycle.
    static constexpr float AnimationStepTime = 0.6f;
    static constexpr float WalkSpeed = 4.0f;

    explicit CharacterAudio(Engine::GameObject& owner);

    void PlaySingleClip(PlayerAudioType type);

    void Awake() override;
    void Update() override;

    Engine::Ref<Engine::AudioSource> audioSource;
    // Footsteps by walk-cycle time (true) or by distance walked (false).
    bool useAnimationBasedFootsteps = true;
    float footstepDistance = 0.2f;
    float footStepVolume = 0.2f;
    float currentFootstepDistance = 0.0f;
    Engine::Ref<Character> character;
    float currentFootStepValue = 0.0f;
    float audioClipVolume = 0.1f;
    float relativeRandomizedVolumeRange = 0.2f;
    std::vector<Clip> footStepClips;  // emptied by the ghost role
    Clip PunchClip;
    Clip GhostPunchClip;
    Clip CameraShootClip;
    std::array<Clip, 3> BeAttackClip;  // for the models of HumanSoul::RandomModel, in that order
    Clip nowBeAttackClip;

private:
    // The walk speed while the state is Move, else 0: no steps from a character lying in a faint,
    // nor from one whose first state has not arrived yet.
    float StateSpeed() const;
    // Ground contact: the mover's report for the local character; remote copies stand on the
    // ground unless they jump, so their steps are heard.
    bool OnGround() const;
    void PlayFootStep();
    float RandomizedVolume(float base);
};

}  // namespace Qor::Character
