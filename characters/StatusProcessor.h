// The life points and timed states of a character: the hit state that stops regeneration, the faint,
// the short invulnerability, the displacement of a photographed ghost. It receives the status remote
// calls of the character's networked object; damage is applied only by the victim's owner, which
// tells everyone the outcome (death call, sound, life points through serialization).
//
// Remote calls received (declared with their sender rules in CharacterCalls.h): DealtDamage,
// PlayerDead, Transparent, Disple, PlayAudio and EffectSwitch. A value the receiver cannot take (a
// blow that is not its sender's role's, a ghost's call on a human, an unknown sound or effect) is
// refused with CallRefusal::BadValue.
// Serialization: the owner writes IntHP; the other copies read it into IntHP and LifePoint.
#pragma once

#include <cstdint>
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
};

}  // namespace Qor::Character
