/*
 * Keeps a character's life and carries out the calls that hurt, reveal, move or sound it. A blow
 * arrives at RPC_DealtDamage on the victim's client, where IsBlowOf and JudgeBlow check it and
 * ApplyHit turns it into lost points, a faint, a used cross or death. The owner's LifePoint is the
 * exact value, IntHP the whole number sent to the copies. Death takes effect through the
 * PlayerDead call, which sets the dead flag on arrival and then asks whether the team is out.
 * Named timers hold the spans of fainting, hits and invulnerability.
 */
#include "characters/StatusProcessor.h"

#include <algorithm>
#include <cmath>

#include "characters/AnimatorProcessor.h"
#include "characters/Character.h"
#include "characters/CharacterAudio.h"
#include "characters/CharacterCalls.h"
#include "characters/CharacterMatch.h"
#include "characters/CharacterProp.h"
#include "characters/CharacterSoul.h"
#include "characters/CharacterWindow.h"
#include "characters/GhostSoul.h"
#include "characters/HumanSoul.h"
#include "characters/InputProcessor.h"
#include "foundation/ClockTimer.h"
#include "foundation/GameUtil.h"
#include "foundation/MatchJournal.h"
#include "network/ChatMessageArgs.h"
#include "network/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/SerializeStream.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"

namespace Qor::Character {

namespace {

// The one-way trip of a message over the service that a blow is allowed: the service relays 20
// times a second (up to 50 ms), and as much again for the links.
constexpr float kLinkLatency = 0.1f;

// A visibility time from the wire: not finite, or longer than the default, means the default.
float SaneVisibleTime(float time) {
    return std::isfinite(time) && time <= GhostSoul::VisibleTime ? time : -1.0f;
}

}  // namespace

StatusProcessor::StatusProcessor(Engine::GameObject& owner) : Component(owner) {}

void StatusProcessor::Awake() {
    const Engine::Ref<StatusProcessor> self(this);
    // The timers come before the view test, so a character without a view has them too. Their
    // callbacks hold a Ref and do nothing once this component is gone.
    FaintTimer = &ClockTimer::GetTimer(
        transform(), "FaintTimer", FaintTime, false,
        [self] {
            if (self) self->BeginFaint();
        },
        [self] {
            if (self) self->EndFaint();
        });
    BeHitTimer = &FlagTimer("BeHitTimer", HitTime, &StatusProcessor::IsHit);

    auto* view = GetComponent<Net::NetworkView>();
    if (!view) return;
    view->Register(CharacterCalls::DealtDamage, *this, &StatusProcessor::RPC_DealtDamage);
    view->Register(CharacterCalls::PlayerDead, *this, &StatusProcessor::RPC_PlayerDead);
    view->Register(CharacterCalls::Transparent, *this, &StatusProcessor::RPC_Transparent);
    view->Register(CharacterCalls::Disple, *this, &StatusProcessor::RPC_Disple);
    view->Register(CharacterCalls::PlayAudio, *this, &StatusProcessor::RPC_PlayAudio);
    view->Register(CharacterCalls::EffectSwitch, *this, &StatusProcessor::RPC_EffectSwitch);
}

// ---- regeneration and serialization ---------------------------------------------------------------

void StatusProcessor::Update() {
    // Copies do not regenerate; they take their points from the stream.
    if (!character || !character->IsMine()) return;
    if (LifePoint < MaxLifePoint && !IsHit && !character->IsDead())
        LifePoint = std::min(LifePoint + GameUtil::RecoverSpped * world().time().deltaTime, MaxLifePoint);
    // The whole points lag at most one point behind, and show full life once it is full.
    const auto whole = static_cast<std::int32_t>(LifePoint);
    // From 75, the whole number stays until LifePoint passes 76, then becomes 76. At the top that
    // is not enough: with a maximum of 100, 99 would differ by exactly 1 and stay, so the second
    // test closes the gap.
    if (std::fabs(static_cast<float>(IntHP) - LifePoint) > 1.0f ||
        (LifePoint >= MaxLifePoint && IntHP != whole))
        IntHP = whole;
}

void StatusProcessor::OnSerializeView(Net::SerializeStream& stream, const Net::MessageInfo&) {
    if (stream.IsWriting()) {
        stream.SendNext(IntHP);
        return;
    }
    std::int32_t value = 0;
    if (!stream.ReceiveNext(value)) return;
    IntHP = value;
    LifePoint = static_cast<float>(value);
}

// ---- damage ---------------------------------------------------------------------------------------

bool StatusProcessor::IsBlowOf(const Character& attacker, std::int32_t damage, bool deadly) {
    // Role and numbers must match exactly: 25 and not deadly from a human, 120 and deadly from a
    // ghost. The caller refuses mixed pairs.
    if (attacker.IsHuman()) return damage == HumanSoul::PunchDamage && !deadly;
    return damage == GhostSoul::HitDamage && deadly;
}

float StatusProcessor::HitReach() const {
    // Each copy shows where its owner was: up to one state interval old when the state leaves, one
    // more interval while the copy moves there, and the trip over the service. The attacker hit its
    // copy of the victim, the victim's owner judges by its copy of the attacker, and the call
    // travels once more meanwhile; both walk at most StandMoveSpeed. So the two can stand apart by
    //     speed x (2 x (2 intervals + latency) + latency)
    // beyond the fist's reach: at 10 states a second, 4 m/s x 0.7 s = 2.8 m, 4.0 m in all: a
    // lagging runner still lands its blow, one from across a room does not.
    const int rate = world().Local<Net::NetworkClient>().settings().serializationRate;
    const float interval = 1.0f / static_cast<float>(rate);
    const float drift = GameUtil::StandMoveSpeed * (2.0f * (2.0f * interval + kLinkLatency) + kLinkLatency);
    return FistReach + drift;
}

Net::CallRefusal StatusProcessor::JudgeBlow(const Character& victim, const Character& attacker,
                                            std::string& detail) {
    const Engine::Vector3 apart = attacker.transform().position() - victim.transform().position();
    const float distance = std::hypot(apart.x, apart.z);  // on the floor: a jump does not add reach
    // Tested before the lock, so a blow from too far is refused without moving the attacker's next
    // due time.
    if (distance > HitReach()) {
        detail = "a blow from " + std::to_string(distance) + " m";
        return Net::CallRefusal::NotAllowed;
    }
    const float lock = attacker.IsHuman() ? GameUtil::HumanAttackCD : GameUtil::GhostAttackCD;
    const float now = world().time().time;
    const auto due = nextBlowDue_.find(attacker.ID());
    // Take a lock of 1 s and a slack of 0.2 s: after a blow at 10.0 the next is due at 11.0. One
    // at 10.9 passes, and the following is due at 12.0, not 11.9, so early blows do not add up to
    // a faster rate.
    if (due != nextBlowDue_.end() && now < due->second - AttackLockSlack) {
        detail = "a blow " + std::to_string(due->second - now) + " s before its attack lock ends";
        return Net::CallRefusal::Repeated;
    }
    // The next blow is due one lock after this one, or after the one this came early for.
    nextBlowDue_[attacker.ID()] = std::max(now, due != nextBlowDue_.end() ? due->second : now) + lock;
    return Net::CallRefusal::None;
}

void StatusProcessor::RPC_DealtDamage(std::int32_t damage, bool Deadly, const Net::MessageInfo& info) {
    Character* victim = character.Get();
    // The call reaches all clients; the victim's owner alone judges and applies it, so the points
    // are taken once.
    if (!victim || !victim->IsMine()) return;
    // The rule let only another living character through.
    const Character* attacker = Character::Find(info.senderActor);
    if (!attacker) return;
    if (!IsBlowOf(*attacker, damage, Deadly) || !victim->IsHuman()) {
        info.Refuse(Net::CallRefusal::BadValue, "no blow of its role on a human: " + std::to_string(damage));
        return;
    }
    std::string detail;
    if (const Net::CallRefusal refusal = JudgeBlow(*victim, *attacker, detail);
        refusal != Net::CallRefusal::None) {
        info.Refuse(refusal, detail);
        return;
    }
    // Comes after JudgeBlow, so a blow on an invulnerable victim still starts the attacker's lock.
    if (IsInvisiable) return;
    // Journaled here, where the blow is taken: the attacker's client cannot know the judgement.
    MatchJournal::Write("hit", {{"attacker", attacker->ID()}, {"victim", victim->ID()}, {"amount", damage}});
    ApplyHit(*victim, damage, Deadly);
}

void StatusProcessor::ApplyHit(Character& victim, std::int32_t damage, bool deadly) {
    LifePoint -= static_cast<float>(damage);
    // Zero is not below zero: a punch at 25 points leaves 0 and no faint, one at 20 leaves -5 and
    // the victim falls. A dead victim goes through no second faint or death.
    if (LifePoint < 0.0f && !victim.IsDead()) {
        const CharacterProp* held = victim.nowPropLogic.Get();
        // A punch ends in a faint, not in death, even with a cross in hand; the cross answers
        // deadly blows.
        if (!deadly) {
            FaintForSomeTime();
            victim.MineDropProp();
        } else if (held && held->Kind() == PropType::Cross) {
            AbsorbWithCross(victim);
        } else {
            Die(victim);
        }
    }
    if (!character) return;
    // Sets IsHit for HitTime, which holds back regeneration in Update; a new blow starts the time
    // again.
    if (BeHitTimer) BeHitTimer->ResetTimer(-1.0f);
    if (CharacterWindow* window = Window()) window->OnBeAttack();
    if (victim.networkView)
        victim.networkView->Send(CharacterCalls::PlayAudio, Net::RpcTarget::All, PlayerAudioType::BeAttack);
}

void StatusProcessor::AbsorbWithCross(Character& victim) {
    if (CharacterWindow* window = Window()) window->GetGhostAttack();
    MatchJournal::Write("rescue", {{"actor", victim.ID()}});
    victim.UseProp();
    // The blow left the points below zero, so they are refilled here; the invulnerability then
    // keeps the next blow from undoing the rescue at once.
    LifePoint = FullLife;
    InvulnerableTimer().ResetTimer(-1.0f);
}

void StatusProcessor::Die(Character& victim) {
    // Named as the service knows the player: the name every client checks the notice against.
    if (auto* manager = Qor::Game::GameManager::Instance())
        manager->AddOneChatMessage(Qor::Game::ChatMessageArgs::DeathNotice(victim.ID(), victim.NickName()));
    victim.ShowDeadGhostAttack();
    // The dead flag is not set here: RPC_PlayerDead sets it on arrival, on this client too.
    if (victim.networkView) victim.networkView->Send(CharacterCalls::PlayerDead, Net::RpcTarget::All);
    victim.MineDropProp();
}

// ---- faint and invulnerability --------------------------------------------------------------------

ClockTimer& StatusProcessor::FlagTimer(const char* name, float time, bool StatusProcessor::*flag) {
    // The member pointer lets one pair of callbacks serve IsHit and IsInvisiable: true when the
    // timer starts, false when it ends.
    const Engine::Ref<StatusProcessor> self(this);
    return ClockTimer::GetTimer(
        transform(), name, time, false,
        [self, flag] {
            if (self) (*self).*flag = true;
        },
        [self, flag] {
            if (self) (*self).*flag = false;
        });
}

ClockTimer& StatusProcessor::InvulnerableTimer() {
    // The faint and the cross use the same timer name and flag, so one test in RPC_DealtDamage
    // covers both.
    return FlagTimer("Invisiavle", InvulnerableTime, &StatusProcessor::IsInvisiable);
}

void StatusProcessor::FaintForSomeTime() {
    if (!character || !character->IsMine()) return;
    // Starting this timer runs BeginFaint; its end runs EndFaint, which undoes the fall and the
    // stop below.
    if (FaintTimer) FaintTimer->ResetTimer(-1.0f);
    MatchJournal::Write("faint", {{"actor", character->ID()}});
    // Lasts as long as the faint instead of InvulnerableTime, so a victim lying there below zero
    // takes no further blow.
    InvulnerableTimer().ResetTimer(FaintTime);
    character->animatorProcessor->SetFall(true);
    character->SetMoveSpeed(0.0f);
}

bool StatusProcessor::IsFainted() const { return FaintTimer && FaintTimer->IsActice; }

Engine::Transform* StatusProcessor::CameraPivot() const {
    if (!character || !character->CameraRoot) return nullptr;
    auto* camera = character->CameraRoot->GetComponentInChildren<Engine::Camera>(true);
    return camera ? camera->transform().parent() : nullptr;
}

void StatusProcessor::BeginFaint() {
    Engine::Transform* pivot = CameraPivot();
    if (!pivot) return;
    auto& tweens = world().Local<Engine::TweenManager>();
    // Both moves are relative: in 0.2 s the view tips by 90 degrees and sinks by 1 from wherever
    // the pivot stands.
    tweens.RotateLocal(*pivot, Engine::Vector3(90.0f, 0.0f, 0.0f), {.duration = 0.2f, .relative = true});
    tweens.MoveLocal(*pivot, Engine::Vector3(0.0f, -1.0f, 0.0f), {.duration = 0.2f, .relative = true});
}

void StatusProcessor::EndFaint() {
    if (!character) return;
    // Standing up and refilling life come before the pivot test, so they happen without a camera
    // as well.
    character->animatorProcessor->SetFall(false);
    character->SetMoveSpeed(GameUtil::StandMoveSpeed);
    // A character that died during the faint must not get life back.
    if (!character->IsDead()) LifePoint = FullLife;
    Engine::Transform* pivot = CameraPivot();
    if (!pivot) return;
    auto& tweens = world().Local<Engine::TweenManager>();
    // Finishes a tilt still running, which would otherwise pull against the return. The targets
    // below are absolute: the pivot's rest pose is zero.
    tweens.CompleteAll(*pivot);
    tweens.RotateLocal(*pivot, Engine::Vector3(0.0f), {.duration = 0.2f});
    tweens.MoveLocal(*pivot, Engine::Vector3(0.0f), {.duration = 0.2f});
}

// ---- death call -----------------------------------------------------------------------------------

void StatusProcessor::RPC_PlayerDead() {
    Character* dead = character.Get();
    if (!dead) return;
    // Set before CheckTeamOut, which reads the flags; the local character's state follows at
    // ControlProcessor's next update.
    dead->inputProcessor->SetIsDead(true);
    CheckTeamOut(*dead);
}

void StatusProcessor::CheckTeamOut(Character& dead) {
    const Character* local = Character::Local();
    const HumanSoul* localHuman = HumanSoul::Of(local);
    const HumanSoul* deadHuman = HumanSoul::Of(&dead);
    if (!localHuman || !deadHuman || localHuman->TeamId != deadHuman->TeamId) return;
    dead.ShowHumanDeadMapItem();
    CharacterMatch* manager = CharacterMatch::Find();
    if (!manager) return;
    const bool teammateAlive =
        std::any_of(manager->TeamMates.begin(), manager->TeamMates.end(), [&](const auto& mate) {
            // The flag is asked beside the state because the state can lag behind it; the dead one
            // is left out by its ID.
            return mate && mate->ID() != dead.ID() && mate->characterState() != CharacterState::Dead &&
                   !mate->inputProcessor->IsDead();
        });
    // In a team of two, the first death calls OnPlayerDied for the dead player, while the teammate
    // gets just the icon; after the second, both clients report the result for their own player.
    if (!teammateAlive)
        manager->InformGameResult(local->ID(), false);
    else if (&dead == local)
        if (CharacterWindow* window = Window()) window->OnPlayerDied();
}

// ---- ghost transparency and displacement ----------------------------------------------------------

void StatusProcessor::RPC_Transparent(bool Visiable, float TrueTimer, const Net::MessageInfo& info) {
    Character* c = character.Get();
    if (!c) return;
    GhostSoul* ghost = GhostSoul::Of(c);
    if (!ghost) {
        info.Refuse(Net::CallRefusal::BadValue, "no ghost");
        return;
    }
    ghost->ShowToHumans(Visiable);
    // Stored before the timer restarts, since the timer's end reads it to decide whether to hide
    // the ghost.
    ghost->isVisable = Visiable;
    if (c->IsMine() && ghost->VisiableTimer) ghost->VisiableTimer->ResetTimer(SaneVisibleTime(TrueTimer));
}

void StatusProcessor::RPC_Disple(const Net::MessageInfo& info) {
    Character* c = character.Get();
    if (!c) return;
    if (!GhostSoul::Of(c)) {
        info.Refuse(Net::CallRefusal::BadValue, "no ghost");
        return;
    }
    if (!c->IsMine()) return;
    const Engine::Ref<StatusProcessor> self(this);
    ClockTimer& displace = ClockTimer::GetTimer(
        transform(), "DispleTimer", DispleTime, false,
        [self] {
            // The action is empty because the move does not hang on the flash: it waits for the
            // end of DispleTime.
            if (CharacterWindow* window = self ? self->Window() : nullptr) window->WhitwMask([] {});
        },
        [self] {
            // Looked up when the time is over, as the match may be gone by then; the ghost then
            // stays where it is.
            CharacterMatch* match = CharacterMatch::Find();
            if (!self || !match) return;
            self->transform().SetPosition(match->GhostSpawnPoint());
            if (self->character) MatchJournal::Write("jail", {{"ghost", self->character->ID()}});
        });
    displace.ResetTimer(-1.0f);
}

// ---- sounds, effects and skins --------------------------------------------------------------------

void StatusProcessor::RPC_PlayAudio(PlayerAudioType pat, const Net::MessageInfo& info) {
    Character* c = character.Get();
    if (!c) return;
    // The number comes from the wire and can lie outside the enum. A new sound has to be added
    // here too, or it is refused.
    if (pat != PlayerAudioType::Punch && pat != PlayerAudioType::Camera && pat != PlayerAudioType::BeAttack) {
        info.Refuse(Net::CallRefusal::BadValue, "unknown sound " + std::to_string(static_cast<int>(pat)));
        return;
    }
    if (c->Audios) c->Audios->PlaySingleClip(pat);
}

void StatusProcessor::RPC_EffectSwitch(std::int32_t Id, bool Switch, const Net::MessageInfo& info) {
    Character* c = character.Get();
    if (!c) return;
    if (Id < 0 || static_cast<std::size_t>(Id) >= c->gameEffect.size()) {
        info.Refuse(Net::CallRefusal::BadValue, "no effect " + std::to_string(Id));
        return;
    }
    if (const auto& effect = c->gameEffect[static_cast<std::size_t>(Id)]) effect->SetActive(Switch);
}

void StatusProcessor::EquipSkin(const std::string& Path) {
    if (!character || !character->SkinRoot) return;
    const std::string path = "Prefabs/PlayerSkin/" + Path;
    // Tested before anything is switched off, so an unknown skin leaves the character as it was.
    if (!world().resources().Contains(path)) return;
    Engine::Animator* a = character->animator();
    if (a) {
        a->gameObject().SetActive(false);
        a->SetEnabled(false);
    }
    if (Engine::GameObject* skin = world().Instantiate(path))
        skin->transform().SetParent(&character->SkinRoot->transform(), false);
    if (a) {
        a->SetEnabled(true);
        a->gameObject().SetActive(true);
    }
}

CharacterWindow* StatusProcessor::Window() const { return world().FindObjectOfType<CharacterWindow>(true); }

}  // namespace Qor::Character
