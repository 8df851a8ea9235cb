/*
 * Plays a character's footsteps and single sounds through its AudioSource. Awake settles the
 * footstep mode, and Update then runs either a countdown or a distance counter, both governed by
 * the character's state. Each sound ends in PlayOneShot at a slightly varied volume.
 */
#include "characters/CharacterAudio.h"

#include "characters/Character.h"
#include "characters/HumanSoul.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/kits/movement/Mover.h"

namespace Qor::Character {

namespace {
constexpr float kAudibleSpeed = 0.05f;
}

static_assert(std::tuple_size_v<decltype(CharacterAudio::BeAttackClip)> == HumanSoul::RandomModel.size(),
              "one hurt sound per human model");

CharacterAudio::CharacterAudio(Engine::GameObject& owner) : Component(owner) {}

void CharacterAudio::Awake() {
    audioSource = GetComponent<Engine::AudioSource>();
    character = GetComponent<Character>();
    // Tested only here; Update does not look for the animator again.
    if (!character || !character->animator()) useAnimationBasedFootsteps = false;
}

float CharacterAudio::StateSpeed() const {
    return character && character->characterState() == CharacterState::Move ? WalkSpeed : 0.0f;
}

bool CharacterAudio::OnGround() const {
    if (!character) return false;
    if (!character->IsMine()) return character->characterState() != CharacterState::Jump;
    const auto* mover = GetComponent<Engine::Mover>();
    return mover && mover->isGrounded();
}

void CharacterAudio::Update() {
    const float dt = world().time().deltaTime;
    const float speed = StateSpeed();
    const bool audible = speed > kAudibleSpeed && OnGround();
    if (useAnimationBasedFootsteps) {
        // Runs down even while inaudible, so walking on after a pause of 0.6 s or more steps at
        // once. The interval is assigned, not added, so missed steps never come in a burst.
        currentFootStepValue -= dt;
        if (!audible) return;
        if (currentFootStepValue <= 0.0f) {
            PlayFootStep();
            currentFootStepValue = AnimationStepTime;
        }
        return;
    }
    // Speed is 4 or 0, so standing still keeps the distance gathered; while walking, the default
    // 0.2 is passed after about 0.05 s.
    currentFootstepDistance += dt * speed;
    if (currentFootstepDistance <= footstepDistance) return;
    // A stretch that ends off the ground passes silently, since the counter restarts either way.
    if (audible) PlayFootStep();
    currentFootstepDistance = 0.0f;
}

void CharacterAudio::PlayFootStep() {
    if (footStepClips.empty() || !character || !character->IsHuman() || !audioSource) return;
    const int index = world().cosmeticRandom().Range(0, static_cast<int>(footStepClips.size()));
    audioSource->PlayOneShot(footStepClips[static_cast<std::size_t>(index)],
                             RandomizedVolume(audioClipVolume * footStepVolume));
}

float CharacterAudio::RandomizedVolume(float base) {
    const float spread = relativeRandomizedVolumeRange;
    // A footstep at the default settings has base 0.1 * 0.2 = 0.02, which a spread of 0.2 turns
    // into 0.016 to 0.024.
    return base * (1.0f + world().cosmeticRandom().Range(-spread, spread));
}

void CharacterAudio::PlaySingleClip(PlayerAudioType type) {
    Clip clip;
    switch (type) {
        case PlayerAudioType::Punch:
            clip = character && character->IsHuman() ? PunchClip : GhostPunchClip;
            break;
        case PlayerAudioType::Camera: clip = CameraShootClip; break;
        case PlayerAudioType::BeAttack: {
            const auto& models = HumanSoul::RandomModel;
            // The matching model's index picks the clip. A name that matches none keeps the
            // previous clip, or null, which plays nothing.
            for (std::size_t i = 0; i < models.size(); ++i)
                if (character && character->skinName == models[i]) nowBeAttackClip = BeAttackClip[i];
            clip = nowBeAttackClip;
            break;
        }
    }
    if (clip && audioSource) audioSource->PlayOneShot(clip, RandomizedVolume(audioClipVolume));
}

}  // namespace Qor::Character
