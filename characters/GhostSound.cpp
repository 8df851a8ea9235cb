/*
 * Keeps a list of the ghosts inside the zone and lets CheckStart and CheckStop compare it with the
 * playing sound. Enter and exit events change the list at once but check half a second later;
 * Update drops vanished ghosts and repeats both checks in case no event came.
 */
#include "characters/GhostSound.h"

#include <algorithm>

#include "characters/Character.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace Qor::Character {

void GhostSound::Awake() {
    Source = GetComponent<Engine::AudioSource>();
    if (Source) Source->Stop();
}

Character* GhostSound::GhostOf(Engine::Collider& other) {
    Character* c = other.gameObject().GetComponent<Character>();
    return c && !c->IsHuman() ? c : nullptr;
}

void GhostSound::OnTriggerEnter(Engine::Collider& other) {
    Character* ghost = GhostOf(other);
    if (!ghost) return;
    Ghosts.emplace_back(ghost);
    Invoke("CheckStart", CheckDelay, [this] { CheckStart(); });
}

void GhostSound::OnTriggerExit(Engine::Collider& other) {
    Character* ghost = GhostOf(other);
    if (!ghost) return;
    const auto it = std::find(Ghosts.begin(), Ghosts.end(), Engine::Ref<Character>(ghost));
    // Removes one entry only: a ghost listed twice by two colliders still counts until the second
    // one leaves.
    if (it != Ghosts.end()) Ghosts.erase(it);
    Invoke("CheckStop", CheckDelay, [this] { CheckStop(); });
}

void GhostSound::Update() {
    Timer += world().time().deltaTime;
    if (Timer <= 1.0f) return;
    // Keeps the remainder: 1.02 s leaves 0.02 s for the next tick, so the ticks do not drift.
    Timer -= 1.0f;
    std::erase_if(Ghosts, [](const Engine::Ref<Character>& c) { return !c; });
    if (++DelayCheck < FullCheckTicks) return;
    DelayCheck = 0;
    CheckStart();
    CheckStop();
}

bool GhostSound::AnyGhostInside() const {
    return std::any_of(Ghosts.begin(), Ghosts.end(),
                       [](const Engine::Ref<Character>& c) { return c && !c->IsHuman(); });
}

void GhostSound::CheckStart() {
    if (Source && AnyGhostInside() && !Source->isPlaying()) Source->Play();
}

void GhostSound::CheckStop() {
    if (Source && !AnyGhostInside()) Source->Stop();
}

}  // namespace Qor::Character
