/*
 * Carries a prop through pick-up, use, drop and removal by sending each change to all clients and
 * applying it in the receiver, on the sender's client too. A pick-up goes first to the master,
 * whose answer sets the holder; from then on the holder's client sends uses, drops and removal.
 * isPickUp and holderId_ are the shared state that decides which of these steps may run. The code
 * counts on a call to all running locally before Send returns, because it reads durable and the
 * locks right afterwards.
 */
#include "world/PropLogic.h"

#include <algorithm>

#include "characters/AnimatorProcessor.h"
#include "characters/Character.h"
#include "characters/GhostSoul.h"
#include "foundation/ClockTimer.h"
#include "foundation/EventCenter.h"
#include "foundation/GameUtil.h"
#include "foundation/MatchJournal.h"
#include "network/ChatMessageArgs.h"
#include "network/GameManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/kits/minimap/MiniMapItem.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "profile/ZLUserDataController.h"
#include "world/HandProp.h"
#include "world/PropMatch.h"

using Qor::Character::Character;
using Quorvel::Client::Game::Common::Callback;
using Quorvel::Client::Game::Common::EGameEvent;
using Quorvel::Client::Game::Common::EventCenter;

namespace {

Net::NetworkClient& Client() { return Engine::World::Current().Local<Net::NetworkClient>(); }

// Actor 0 stands for nobody and is never local, whatever the client's own number is.
bool IsLocalActor(std::int32_t actor) { return actor != 0 && actor == Client().LocalActorNumber(); }

// The collider may sit on a child object, so the character is searched for up the parents.
Character* CharacterOf(Engine::Collider& collider) {
    return collider.gameObject().GetComponentInParent<Character>();
}

// A world without the sound (a bare test scene) plays nothing.
void PlaySound(const char* path, const Engine::Vector3& at) {
    const Engine::Resources& resources = Engine::World::Current().resources();
    if (resources.Contains(path)) Engine::AudioSource::PlayClipAtPoint(resources.Load<Engine::AudioClip>(path), at);
}

}  // namespace

PropLogic::PropLogic(Engine::GameObject& owner) : PropBase(owner) {}

// ---- set-up and frame ------------------------------------------------------------------------------

void PropLogic::Awake() {
    view = GetComponent<Net::NetworkView>();
    if (view) {
        view->Register(PropCalls::ChangeDurable, *this, &PropLogic::ChangeDurable);
        view->Register(PropCalls::RpcCheckPick, *this, &PropLogic::RpcCheckPick);
        view->Register(PropCalls::RpcPickUp, *this, &PropLogic::RpcPickUp);
        view->Register(PropCalls::RpcOnDrop, *this, &PropLogic::RpcOnDrop);
        view->Register(PropCalls::RpcRemoveProp, *this, &PropLogic::RpcRemoveProp);
        view->Register(PropCalls::RPC_CandleLight, *this, &PropLogic::RPC_CandleLight);
        view->Register(PropCalls::RPC_SpawnKey, *this, &PropLogic::RPC_SpawnKey);
    }
    // The key starts out of the world: hidden, and with isPickUp set so that neither Offer nor
    // RpcCheckPick accepts it until RPC_SpawnKey clears the flag.
    if (propType == PropType::Key) {
        keyMapItem = gameObject().GetComponentInChildren<Engine::MiniMapItem>(true);
        isPickUp = true;
        ShowModel(false);
    }
    EventCenter::AddListener(EGameEvent::eGameEvent_EnterDayBreak,
                             Callback<>(*this, &PropLogic::EnterDayBreak));
}

void PropLogic::OnDestroy() {
    EventCenter::RemoveListener(EGameEvent::eGameEvent_EnterDayBreak,
                                Callback<>(*this, &PropLogic::EnterDayBreak));
}

void PropLogic::Update() {
    const float dt = world().time().deltaTime;
    // The receiver of RPC_SpawnKey sets ItemLock during the send, so the master does not send
    // again in the next frame. Without a match Timer keeps its old value.
    if (propType == PropType::Key && !ItemLock) {
        if (const PropMatch* match = PropMatch::Find()) Timer = static_cast<float>(match->CountedSeconds());
        if (Timer >= static_cast<float>(GameUtil::SpawnKey) && Client().IsMasterClient() && view)
            view->Send(PropCalls::RPC_SpawnKey, Net::RpcTarget::All);
    }
    // Only StartBurn sets burning_, and OnUse calls it on the holder's client alone, so each pulse
    // is sent by one client.
    if (burning_) StepBurn(dt);
    if (holderId_ == 0) return;
    // The place is noted every frame because a character that has left can no longer be asked for
    // it. Once it is gone, the master's drop clears holderId_, which ends the repeats.
    if (const Character* holder = Character::Find(holderId_))
        lastHolderPlace_ = holder->transform().position();
    else if (Client().IsMasterClient())
        DropForLeaver();
}

void PropLogic::ShowModel(bool shown) {
    if (Model) Model->SetActive(shown);
}

// ---- reach -----------------------------------------------------------------------------------------

void PropLogic::OnTriggerEnter(Engine::Collider& other) {
    Character* c = CharacterOf(other);
    if (!c) return;
    // Entered even when the prop can't be offered now, so that OfferToStanding can find the
    // character later.
    inside_.emplace_back(*c);
    if (propType == PropType::WindChime && !c->IsHuman()) {
        PlaySound(ChimeSound, transform().position());
        const Character* local = Character::Local();
        // Every client sees the ghost enter, but only one whose own character is human marks it on
        // the map.
        if (local && local->IsHuman()) c->ShowGhostMapItem(true);
        if (c->IsMine()) MatchJournal::Write("chime", {{"ghost", c->ID()}});
    }
    Offer(*c);
}

void PropLogic::OnTriggerExit(Engine::Collider& other) {
    Character* c = CharacterOf(other);
    if (!c) return;
    const Engine::Ref<Character> ref(*c);
    // One exit removes one entry: a character with two colliders inside stays listed until both
    // have left.
    if (auto it = std::find(inside_.begin(), inside_.end(), ref); it != inside_.end()) inside_.erase(it);
    // Withdraws the offer only if it is for this prop; an offer of another prop stays.
    if (canPickUp && c->IsMine() && c->IsHuman() && !c->nowPropLogic && c->pickProp.component() == this)
        c->ClearPickPool();
}

void PropLogic::Offer(Character& c) {
    // Each client makes offers to its own character only. A prop that is held, waiting or removed
    // has isPickUp set and is skipped.
    if (!canPickUp || isPickUp || !c.IsMine() || !c.IsHuman() || c.IsDead() || c.nowPropLogic) return;
    c.AddPickPool(*this);
    MatchJournal::Write("offer", {{"actor", c.ID()}, {"prop", PropTypeName(propType)}});
}

void PropLogic::OfferToStanding() {
    // Drops the references to characters that no longer exist.
    inside_.erase(std::remove_if(inside_.begin(), inside_.end(), [](const auto& c) { return !c; }),
                  inside_.end());
    // Runs over a copy, so inside_ may change while an offer is made.
    for (const auto& c : std::vector<Engine::Ref<Character>>(inside_))
        if (c) Offer(*c);
}

// ---- pick-up ---------------------------------------------------------------------------------------

void PropLogic::PickUp() {
    // Only asks. Nothing changes here until the master's RpcPickUp arrives, so a lost race needs
    // no undoing.
    const Character* local = Character::Local();
    if (local && view)
        view->Send(PropCalls::RpcCheckPick, Net::RpcTarget::MasterClient, local->ID(), propType);
}

void PropLogic::RpcCheckPick(std::int32_t viewId, PropType proptype) {
    // The first request to reach the master wins: the call to all runs here at once and marks the
    // prop taken before the next request is read.
    if (isPickUp || !view) return;
    view->Send(PropCalls::RpcPickUp, Net::RpcTarget::All, viewId, proptype);
}

void PropLogic::RpcPickUp(std::int32_t viewId, PropType, const Net::MessageInfo& info) {
    // A second pick-up would replace the holder without a drop, so it is refused.
    if (isPickUp) {
        info.Refuse(Net::CallRefusal::Repeated, "the prop is not lying in the world");
        return;
    }
    if (propType == PropType::Key && isDayBreakTime) HideKeyIcon();
    ShowModel(false);
    isPickUp = true;
    // Set even when no such character is found here; on the master, Update then drops the prop for
    // it.
    holderId_ = viewId;
    if (Character* picker = Character::Find(viewId)) {
        lastHolderPlace_ = picker->transform().position();
        picker->PickUp(*this);
    }
    // Whoever took the prop, a local player who was still being offered it loses that offer.
    Character* local = Character::Local();
    if (local && local->pickProp.component() == this) local->ClearPickPool();
    if (local && local->ID() == viewId)
        MatchJournal::Write("pickup", {{"actor", viewId}, {"prop", PropTypeName(propType)}});
}

// ---- use -------------------------------------------------------------------------------------------

Character* PropLogic::LocalHolder() const {
    Character* local = Character::Local();
    return local && holderId_ != 0 && local->ID() == holderId_ ? local : nullptr;
}

void PropLogic::OnUse() {
    if (!LocalHolder() || !view) return;
    // A break leads to the used-up test below; a return skips it, either because nothing was spent
    // or because the candle must burn on.
    switch (propType) {
        case PropType::Cross:
            view->Send(PropCalls::ChangeDurable, Net::RpcTarget::All, false);
            PostUseMessage("Cross");
            break;
        case PropType::Candle:
            if (ItemLock) return;  // one burn at a time: a use during a burn costs nothing
            // A last point brings durable to 0 here, yet the candle stays in hand until StepBurn
            // or OnDrop ends the burn.
            view->Send(PropCalls::ChangeDurable, Net::RpcTarget::All, false);
            StartBurn();
            PostUseMessage("Candle");
            return;  // the burn removes a used-up candle
        case PropType::Camera: {
            PropMatch* match = PropMatch::Find();
            // Tested before the cost, so a shot during the attack lock spends nothing.
            if (!match || !match->CanAttack()) return;
            view->Send(PropCalls::ChangeDurable, Net::RpcTarget::All, false);
            match->CameraShoot();
            PostUseMessage("Camera");
            break;
        }
        case PropType::Key:
            // Away from the gate, or without a match, the key keeps its point.
            if (!UseKey()) return;
            break;
        default: return;
    }
    // ChangeDurable has already run on this client: a prop with 1 point now reads 0 and is
    // removed, one with 2 reads 1 and stays.
    if (durable <= 0) RemoveProp();
}

bool PropLogic::UseKey() {
    Character* local = LocalHolder();
    PropMatch* match = PropMatch::Find();
    if (!local || !match) return false;
    // GateReach is a half size, so the box is 0.2 wide around the holder's position, and the
    // holder must practically touch the gate.
    const Engine::Vector3 reach(GateReach);
    const auto hits = world().Local<Engine::PhysicsWorld>().OverlapBox(local->transform().position(), reach);
    const bool atGate = std::any_of(hits.begin(), hits.end(), [](const Engine::Collider* c) {
        return c->gameObject().CompareTag("MainGate");
    });
    if (!atGate) return false;
    view->Send(PropCalls::ChangeDurable, Net::RpcTarget::All, false);
    MatchJournal::Write("gate", {{"actor", local->ID()}});
    // This client belongs to the key's user, so IsTeamMate measures every player against that
    // user's team: team mates win, the others lose. The list is copied so that it may change while
    // results go out.
    for (const Character* c : std::vector<Character*>(Character::Characters()))
        match->InformGameResult(c->ID(), match->IsTeamMate(c->ID()));
    return true;
}

// Skipped without a manager or local character; the use has been sent by then and still counts.
// For the nickname "Ann" the text is "Ann Use Cross".
void PropLogic::PostUseMessage(const char* word) {
    Qor::Game::GameManager* manager = Qor::Game::GameManager::Instance();
    const Character* local = Character::Local();
    if (!manager || !local) return;
    const std::string nickName = ZLUserDataController::GetNickName();
    manager->AddOneChatMessage(
        Qor::Game::ChatMessageArgs(local->ID(), nickName, nickName + " Use " + word, true, UseNoticeColor));
}

// The flag is not read: each call takes one point, and the sender check refuses true. Nothing
// stops durable at 0, which is why the tests for a used-up prop are "<= 0".
void PropLogic::ChangeDurable(bool, const Net::MessageInfo& info) {
    durable -= 1;
    if (propType == PropType::Camera)
        if (Character* holder = Character::Find(holderId_)) holder->NoteCameraUse();
    // Journalled by the sender alone, so one use leaves one entry rather than one per client.
    if (IsLocalActor(info.senderActor))
        MatchJournal::Write(
            "use", {{"actor", info.senderActor}, {"prop", PropTypeName(propType)}, {"durable", durable}});
}

// ---- candle ----------------------------------------------------------------------------------------

void PropLogic::StartBurn() {
    ItemLock = true;
    burning_ = true;
    // Reset at the start and not in StopBurn, so SecondsBurnt keeps the last burn's count until
    // the next one begins.
    candleUseTime = 0;
    pulseTime_ = 0.0f;
}

void PropLogic::StepBurn(float dt) {
    // Tested before time is added, so the burn ends in the frame after its last pulse, not in the
    // same one.
    if (candleUseTime >= GameUtil::CandleLastTime) {
        StopBurn();
        if (durable <= 0) RemoveProp();
        return;
    }
    pulseTime_ += dt;
    if (pulseTime_ <= 1.0f) return;
    // Keeps the remainder so that pulses don't drift: 0.99 plus a frame of 0.03 gives a pulse and
    // leaves 0.02. After a long frame 2.5 leaves 1.5, and the next frame pulses again.
    pulseTime_ -= 1.0f;
    candleUseTime += 1;
    if (const Character* local = LocalHolder(); local && view)
        view->Send(PropCalls::RPC_CandleLight, Net::RpcTarget::All, local->ID());
}

void PropLogic::StopBurn() {
    // Drop and removal call this for every kind of prop. Clearing the key's lock would let Update
    // make it appear a second time.
    if (propType != PropType::Candle) return;  // the key's lock says it has appeared
    burning_ = false;
    ItemLock = false;
}

void PropLogic::RPC_CandleLight(std::int32_t viewId) {
    Character* holder = Character::Find(viewId);
    if (!holder) return;
    PlaySound(CandleSound, holder->transform().position());
    auto* hand = dynamic_cast<HandProp*>(holder->Hand.component());
    if (hand && hand->Effect) {
        // The callbacks hold a reference and test it, since the hand's effect may be gone by the
        // time they run.
        const Engine::Ref<Engine::GameObject> flame = hand->Effect;
        ClockTimer::GetTimer(
            flame->transform(), "FireEffect", CandleFlameTime, false,
            [flame] {
                if (flame) flame->SetActive(true);
            },
            [flame] {
                if (flame) flame->SetActive(false);
            })
            .ResetTimer(-1.0f);
    }
    Character* local = Character::Local();
    // Each client judges only its own ghost, so a ghost is blinded by its own player's client.
    Qor::Character::GhostSoul* ghost = Qor::Character::GhostSoul::Of(local);
    if (!ghost) return;
    const Engine::Vector3 d = holder->transform().position() - local->transform().position();
    // Squares are compared to save the root: with radius 8, an offset of (5, 0, 6) gives 61, under
    // 64, and blinds; exactly 8 units away does not.
    if (glm::dot(d, d) >= GameUtil::CandleRadius * GameUtil::CandleRadius) return;
    ghost->BeBlind();
    MatchJournal::Write("blind", {{"ghost", local->ID()}, {"candle", viewId}});
}

// ---- drop and removal ------------------------------------------------------------------------------

void PropLogic::OnDrop() {
    const Character* local = LocalHolder();
    if (!local || !view) return;
    if (propType == PropType::Candle) {
        StopBurn();
        // A spent candle waits only for its burn to end. With the burn stopped, StepBurn would
        // never remove it, so it is removed here instead of being dropped.
        if (durable <= 0) {
            RemoveProp();
            return;
        }
    }
    view->Send(PropCalls::RpcOnDrop, Net::RpcTarget::All, local->ID(), propType, durable);
}

void PropLogic::DropForLeaver() {
    if (!view) return;
    // Written before the send, which sets holderId_ to 0 on this client. The call names the leaver
    // as viewId, as DropSender demands of the master.
    MatchJournal::Write("leaverdrop", {{"actor", holderId_}, {"prop", PropTypeName(propType)}});
    view->Send(PropCalls::RpcOnDrop, Net::RpcTarget::All, holderId_, propType, durable);
}

void PropLogic::RpcOnDrop(std::int32_t viewId, PropType, std::int32_t) {
    if (propType == PropType::Key && isDayBreakTime) ShowKeyIcon();
    ShowModel(true);
    isPickUp = false;
    holderId_ = 0;
    StopBurn();
    Character* holder = Character::Find(viewId);
    // For a holder that has left, the prop lands at the place noted while the character still
    // existed.
    const Engine::Vector3 place = holder ? holder->transform().position() : lastHolderPlace_;
    // Skipped when the character's current prop is another one, so a drop can't empty the hand of
    // that prop.
    if (holder && holder->nowPropLogic.component() == this) holder->DropProp();
    transform().SetPosition(place);
    if (holder && holder->IsMine())
        MatchJournal::Write("drop",
                            {{"actor", viewId}, {"prop", PropTypeName(propType)}, {"durable", durable}});
}

void PropLogic::RemoveProp() {
    const Character* local = LocalHolder();
    if (local && view) view->Send(PropCalls::RpcRemoveProp, Net::RpcTarget::All, local->ID(), propType);
}

void PropLogic::RpcRemoveProp(std::int32_t viewId, PropType) {
    Character* holder = Character::Find(viewId);
    // The prop display and hold pose are changed only on the holder's own client; the hand below
    // is cleared on all.
    if (holder && holder->IsMine()) {
        EventCenter::Broadcast(EGameEvent::eGameEvent_UpdatePropUI, PropType::None);
        holder->animatorProcessor->SetHold(false);
        MatchJournal::Write("remove", {{"actor", viewId}, {"prop", PropTypeName(propType)}});
    }
    if (holder) {
        if (Qor::Character::CharacterHand* hand = holder->Hand.Get()) hand->ClearHandProp();
        // Frees the character for its next prop, since Offer and CheckPickSender both turn away
        // one that has nowPropLogic set.
        if (holder->nowPropLogic.component() == this) holder->nowPropLogic.Reset();
    }
    StopBurn();
    ShowModel(false);
    // isPickUp with holder 0 is final: a pick-up is refused as repeated, and no sender passes the
    // holder test for a drop. A removed key keeps ItemLock, so it can't appear again either.
    isPickUp = true;
    removed_ = true;
    holderId_ = 0;
}

// ---- key and daybreak ------------------------------------------------------------------------------

void PropLogic::RPC_SpawnKey(const Net::MessageInfo& info) {
    if (propType != PropType::Key || ItemLock) {
        info.Refuse(Net::CallRefusal::Repeated, "no key waiting to appear");
        return;
    }
    ItemLock = true;
    ShowModel(true);
    isPickUp = false;
    // Daybreak may come before or after the key. If it came first, the icon is shown now;
    // otherwise EnterDayBreak shows it.
    if (isDayBreakTime) ShowKeyIcon();
    if (IsLocalActor(info.senderActor))
        MatchJournal::Write("key", {{"timer", static_cast<std::int32_t>(Timer)}});
    // A character already standing in the zone causes no new enter event, so the offer has to be
    // made here.
    OfferToStanding();
}

void PropLogic::EnterDayBreak() {
    isDayBreakTime = true;
    // For a key that is held or still waiting, only the flag is kept; RpcOnDrop or RPC_SpawnKey
    // shows the icon once the key lies in the world.
    if (propType == PropType::Key && !isPickUp) ShowKeyIcon();
}

void PropLogic::ShowKeyIcon() {
    if (!keyMapItem) return;
    // An item that is still disabled is switched on; one already enabled may have been hidden by
    // HideKeyIcon and needs Show.
    if (keyMapItem->enabled())
        keyMapItem->Show();
    else
        keyMapItem->SetEnabled(true);
}

void PropLogic::HideKeyIcon() {
    if (keyMapItem && keyMapItem->enabled()) keyMapItem->Hide();
}
