/*
 * Turns contact between a fist's trigger zone and characters into hits. The trigger callbacks keep
 * track of who is inside, ActiveFist starts the active time and strikes those already there, and
 * OnTriggerEnter strikes later arrivals until Update ends it. Hit applies the conditions for both
 * paths and notes each victim in a list that the fists of one world share.
 */
#include "world/IronFist.h"

#include <algorithm>
#include <cstdint>

#include "characters/Character.h"
#include "characters/CharacterSoul.h"
#include "characters/StatusProcessor.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

using Qor::Character::Character;

namespace {

// The victims of the local player's current punch; a punch starts in the frame its fists switch on.
struct PunchVictims {
    int frame = -1;
    std::vector<std::int32_t> ids;
};

bool Fainted(const Character& c) { return c.statusProcessor && c.statusProcessor->IsFainted(); }

}  // namespace

void IronFist::ActiveFist() {
    IsActive = true;
    Timer = ActiveTime;
    auto& victims = world().Local<PunchVictims>();
    // If one fist clears the list in frame 500, a second switched on in that frame finds 500
    // stored and keeps the ids, so a victim touched by both is hit once.
    if (victims.frame != world().time().frameCount) {
        victims.frame = world().time().frameCount;
        victims.ids.clear();
    }
    // Walks a copy, so a hit that changes inside_ cannot invalidate the loop.
    for (const auto& c : std::vector<Engine::Ref<Character>>(inside_))
        if (c) Hit(*c);
}

void IronFist::Update() {
    if (!IsActive) return;
    Timer -= world().time().deltaTime;
    if (Timer < 0.0f) IsActive = false;
}

void IronFist::OnTriggerEnter(Engine::Collider& other) {
    Character* c = other.gameObject().GetComponentInParent<Character>();
    if (!c) return;
    inside_.emplace_back(*c);
    if (IsActive) Hit(*c);
}

void IronFist::OnTriggerExit(Engine::Collider& other) {
    Character* c = other.gameObject().GetComponentInParent<Character>();
    if (!c) return;
    const Engine::Ref<Character> ref(*c);
    // Removes a single entry: a character with two colliders inside stays listed until both have
    // left.
    if (auto it = std::find(inside_.begin(), inside_.end(), ref); it != inside_.end()) inside_.erase(it);
}

void IronFist::Hit(Character& victim) {
    Character* attacker = gameObject().GetComponentInParent<Character>();
    if (!attacker || attacker != Character::Local() || &victim == attacker || !attacker->Soul) return;
    if (attacker->IsDead() || Fainted(*attacker)) return;
    auto& victims = world().Local<PunchVictims>();
    if (std::find(victims.ids.begin(), victims.ids.end(), victim.ID()) != victims.ids.end()) return;
    victims.ids.push_back(victim.ID());
    attacker->Soul->CheckDamage(victim);
}
