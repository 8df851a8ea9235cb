// The life points and timed states of a character: the hit state that stops regeneration, the faint,
// the short invulnerability, the displacement of a photographed ghost. It receives the status remote
// calls of the character's networked object; damage is applied only by the victim's owner, which
// tells everyone the outcome (death call, sound, life points through serialization).
//
// Remote calls received (declared with their sender rules in CharacterCalls.h): DealtDamage,
// PlayerDead, Transparent, Disple, PlayAudio and EffectSwitch. A value the receiver cannot take (a
// blow that is not its sender's role's, a ghost's call on a human, an unknown sound or effect) is
// refused with CallRefusal::BadValue. The victim's owner also judges each blow by where its copy of
// the attacker stands and how often that attacker hit: from farther than HitReach() it is refused
// with NotAllowed, a second blow of one attack (within the attacker's attack lock) with Repeated.
// Serialization: the owner writes IntHP; the other copies read it into IntHP and LifePoint.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "characters/PlayerAudioType.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/ViewObserver.h"

class ClockTimer;

namespace Engine {
class Transform;
}

namespace Qor::Character {

class Character;
class CharacterWindow;

class StatusProcessor final : public Engine::Component, public Net::ViewObserver {
public:
    static constexpr float FaintTime = 3.0f;
    static constexpr float HitTime = 5.0f;
    static constexpr float InvulnerableTime = 10.0f;
    static constexpr float DispleTime = 0.5f;
    static constexpr float FullLife = 100.0f;
    // How far a fist reaches, between the two characters' centres on the floor: the fists sit
    // 0.6 m ahead of the body, 0.15 m to their edge, and the victim's body is 0.35 m wide.
    static constexpr float FistReach = 1.2f;
    // Each attacker earns one blow per attack lock; a blow may come this much before its turn,
    // because a call held back by a resend is followed by one on time. Over any stretch an attacker
    // still lands no more than one blow per lock, plus this one early.
    static constexpr float AttackLockSlack = 0.5f;

    // The farthest the victim's owner sees a hitting attacker from: FistReach, plus how far two
    // characters at the fastest walking speed drift from where the other's copy shows them: see
    // the source for the figure.
    float HitReach() const;

    explicit StatusProcessor(Engine::GameObject& owner);

    // Faints the local character for 3 s (invulnerable meanwhile); nothing on other copies.
    void FaintForSomeTime();
    // Puts the skin "Prefabs/PlayerSkin/<Path>" under the character's skin root; nothing without it.
    void EquipSkin(const std::string& Path);

    void RPC_DealtDamage(std::int32_t damage, bool Deadly, const Net::MessageInfo& info);
    void RPC_PlayerDead();
    void RPC_Transparent(bool Visiable, float TrueTimer, const Net::MessageInfo& info);
    void RPC_Disple(const Net::MessageInfo& info);
    void RPC_PlayAudio(PlayerAudioType pat, const Net::MessageInfo& info);
    void RPC_EffectSwitch(std::int32_t Id, bool Switch, const Net::MessageInfo& info);

    void OnSerializeView(Net::SerializeStream& stream, const Net::MessageInfo& info) override;
    void Awake() override;
    void Update() override;

    Engine::Ref<Character> character;
    Engine::Ref<ClockTimer> BeHitTimer;
    Engine::Ref<ClockTimer> FaintTimer;
    float MaxLifePoint = FullLife;
    float LifePoint = FullLife;  // can go below 0
    std::int32_t IntHP = 100;    // whole points, for display and serialization
    bool IsHit = false;          // regeneration stops while true
    bool IsInvisiable = false;   // invulnerable: damage is ignored while true

private:
    // The blow this attacker's role deals; a call with another is forged.
    static bool IsBlowOf(const Character& attacker, std::int32_t damage, bool deadly);
    // Why this attacker cannot have dealt a blow now (NotAllowed: out of reach; Repeated: it hit
    // already during this attack), or None; a blow let through is counted for its attack.
    Net::CallRefusal JudgeBlow(const Character& victim, const Character& attacker, std::string& detail);
    void ApplyHit(Character& victim, std::int32_t damage, bool deadly);
    void Die(Character& victim);
    void AbsorbWithCross(Character& victim);
    void BeginFaint();
    void EndFaint();
    // The countdown `name` on the character's object; `flag` is true while it runs.
    ClockTimer& FlagTimer(const char* name, float time, bool StatusProcessor::*flag);
    ClockTimer& InvulnerableTimer();
    // The parent of the camera under the camera root: what tips over in a faint.
    Engine::Transform* CameraPivot() const;
    CharacterWindow* Window() const;
    // Reports a lost team when the dead character was the last living member of the local team.
    void CheckTeamOut(Character& dead);

    std::map<std::int32_t, float> nextBlowDue_;  // by attacker ID: the game time its next blow is due
};

}  // namespace Qor::Character
