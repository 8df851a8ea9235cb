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

bool IsMasterActor(std::int32_t actor) {
    const Net::Player* master = Client().MasterClient();
    return master && master->actorNumber() == actor;
}

bool IsLocalActor(std::int32_t actor) { return actor != 0 && actor == Client().LocalActorNumber(); }

Character* CharacterOf(Engine::Collider& collider) {
    return collider.gameObject().GetComponentInParent<Character>();
}

}  // namespace

PropLogic::PropLogic(Engine::GameObject& owner) : PropBase(owner) {}

// ---- set-up and frame ------------------------------------------------------------------------------

void PropLogic::Awake() {
    view = GetComponent<Net::NetworkView>();
    if (view) {
        view->RegisterRpc(PropCalls::ChangeDurable.name, *this, &PropLogic::ChangeDurable);
        view->RegisterRpc(PropCalls::RpcCheckPick.name, *this, &PropLogic::RpcCheckPick);
        view->RegisterRpc(PropCalls::RpcPickUp.name, *this, &PropLogic::RpcPickUp);
        view->RegisterRpc(PropCalls::RpcOnDrop.name, *this, &PropLogic::RpcOnDrop);
        view->RegisterRpc(PropCalls::RpcRemoveProp.name, *this, &PropLogic::RpcRemoveProp);
        view->RegisterRpc(PropCalls::RPC_CandleLight.name, *this, &PropLogic::RPC_CandleLight);
        view->RegisterRpc(PropCalls::RPC_SpawnKey.name, *this, &PropLogic::RPC_SpawnKey);
    }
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
    if (propType == PropType::Key && !ItemLock) {
        if (const PropMatch* match = PropMatch::Find()) Timer = static_cast<float>(match->CountedSeconds());
        if (Timer >= static_cast<float>(GameUtil::SpawnKey) && Client().IsMasterClient() && view)
            view->RPC(PropCalls::RPC_SpawnKey.name, Net::RpcTarget::All);
    }
    if (burning_) StepBurn(dt);
    if (holderId_ == 0) return;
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
    inside_.emplace_back(*c);
    if (propType == PropType::WindChime && !c->IsHuman()) {
        const Character* local = Character::Local();
        if (local && local->IsHuman()) c->ShowGhostMapItem(true);
        if (c->IsMine()) MatchJournal::Write("chime", {{"ghost", c->ID()}});
    }
    Offer(*c);
}

void PropLogic::OnTriggerExit(Engine::Collider& other) {
    Character* c = CharacterOf(other);
    if (!c) return;
    const Engine::Ref<Character> ref(*c);
    if (auto it = std::find(inside_.begin(), inside_.end(), ref); it != inside_.end()) inside_.erase(it);
    if (canPickUp && c->IsMine() && c->IsHuman() && !c->nowPropLogic && c->pickProp.component() == this)
        c->ClearPickPool();
}

void PropLogic::Offer(Character& c) {
    if (!canPickUp || isPickUp || !c.IsMine() || !c.IsHuman() || c.IsDead() || c.nowPropLogic) return;
    c.AddPickPool(*this);
    MatchJournal::Write("offer", {{"actor", c.ID()}, {"prop", PropTypeName(propType)}});
}

void PropLogic::OfferToStanding() {
    inside_.erase(std::remove_if(inside_.begin(), inside_.end(), [](const auto& c) { return !c; }),
                  inside_.end());
    for (const auto& c : std::vector<Engine::Ref<Character>>(inside_))
        if (c) Offer(*c);
}

// ---- pick-up ---------------------------------------------------------------------------------------

void PropLogic::PickUp() {
    const Character* local = Character::Local();
    if (local && view)
        view->RPC(PropCalls::RpcCheckPick.name, Net::RpcTarget::MasterClient, local->ID(), propType);
}

void PropLogic::RpcCheckPick(std::int32_t viewId, PropType proptype, const Net::MessageInfo& info) {
    if (!Accepts(PropCalls::RpcCheckPick, viewId, info) ||
        !IsOwnKind(PropCalls::RpcCheckPick, proptype, info))
        return;
    // The first request to reach the master wins: the call to all runs here at once and marks the
    // prop taken before the next request is read.
    if (isPickUp || !view) return;
    view->RPC(PropCalls::RpcPickUp.name, Net::RpcTarget::All, viewId, proptype);
}

void PropLogic::RpcPickUp(std::int32_t viewId, PropType type, const Net::MessageInfo& info) {
    if (!Accepts(PropCalls::RpcPickUp, viewId, info) || !IsOwnKind(PropCalls::RpcPickUp, type, info)) return;
    if (isPickUp) {
        LogDropped(PropCalls::RpcPickUp, info, "the prop is not lying in the world");
        return;
    }
    if (propType == PropType::Key && isDayBreakTime) HideKeyIcon();
    ShowModel(false);
    isPickUp = true;
    holderId_ = viewId;
    if (Character* picker = Character::Find(viewId)) {
        lastHolderPlace_ = picker->transform().position();
        picker->PickUp(*this);
    }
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
    switch (propType) {
        case PropType::Cross:
            view->RPC(PropCalls::ChangeDurable.name, Net::RpcTarget::All, false);
            PostUseMessage("Cross");
            break;
        case PropType::Candle:
            if (ItemLock) return;  // one burn at a time: a use during a burn costs nothing
            view->RPC(PropCalls::ChangeDurable.name, Net::RpcTarget::All, false);
            StartBurn();
            PostUseMessage("Candle");
            return;  // the burn removes a used-up candle
        case PropType::Camera: {
            PropMatch* match = PropMatch::Find();
            if (!match || !match->CanAttack()) return;
            view->RPC(PropCalls::ChangeDurable.name, Net::RpcTarget::All, false);
            match->CameraShoot();
            PostUseMessage("Camera");
            break;
        }
        case PropType::Key:
            if (!UseKey()) return;
            break;
        default: return;
    }
    if (durable <= 0) RemoveProp();
}

bool PropLogic::UseKey() {
    Character* local = LocalHolder();
    PropMatch* match = PropMatch::Find();
    if (!local || !match) return false;
    const Engine::Vector3 reach(GateReach);
    const auto hits = world().Local<Engine::PhysicsWorld>().OverlapBox(local->transform().position(), reach);
    const bool atGate = std::any_of(hits.begin(), hits.end(), [](const Engine::Collider* c) {
        return c->gameObject().CompareTag("MainGate");
    });
    if (!atGate) return false;
    view->RPC(PropCalls::ChangeDurable.name, Net::RpcTarget::All, false);
    MatchJournal::Write("gate", {{"actor", local->ID()}});
    for (const Character* c : std::vector<Character*>(Character::Characters()))
        match->InformGameResult(c->ID(), match->IsTeamMate(c->ID()));
    return true;
}

void PropLogic::PostUseMessage(const char* word) {
    Qor::Game::GameManager* manager = Qor::Game::GameManager::Instance();
    const Character* local = Character::Local();
    if (!manager || !local) return;
    const std::string nickName = ZLUserDataController::GetNickName();
    manager->AddOneChatMessage(
        Qor::Game::ChatMessageArgs(local->ID(), nickName, nickName + " Use " + word, true, UseNoticeColor));
}

void PropLogic::ChangeDurable(bool Add, const Net::MessageInfo& info) {
    if (!Accepts(PropCalls::ChangeDurable, info.senderActor, info)) return;
    if (Add) {
        LogDropped(PropCalls::ChangeDurable, info, "a use never adds");
        return;
    }
    durable -= 1;
    if (propType == PropType::Camera)
        if (Character* holder = Character::Find(holderId_)) holder->NoteCameraUse();
    if (IsLocalActor(info.senderActor))
        MatchJournal::Write(
            "use", {{"actor", info.senderActor}, {"prop", PropTypeName(propType)}, {"durable", durable}});
}

// ---- candle ----------------------------------------------------------------------------------------

void PropLogic::StartBurn() {
    ItemLock = true;
    burning_ = true;
    candleUseTime = 0;
    pulseTime_ = 0.0f;
}

void PropLogic::StepBurn(float dt) {
    if (candleUseTime >= GameUtil::CandleLastTime) {
        StopBurn();
        if (durable <= 0) RemoveProp();
        return;
    }
    pulseTime_ += dt;
    if (pulseTime_ <= 1.0f) return;
    pulseTime_ -= 1.0f;
    candleUseTime += 1;
    if (const Character* local = LocalHolder(); local && view)
        view->RPC(PropCalls::RPC_CandleLight.name, Net::RpcTarget::All, local->ID());
}

void PropLogic::StopBurn() {
    if (propType != PropType::Candle) return;  // the key's lock says it has appeared
    burning_ = false;
    ItemLock = false;
}

void PropLogic::RPC_CandleLight(std::int32_t viewId, const Net::MessageInfo& info) {
    if (!Accepts(PropCalls::RPC_CandleLight, viewId, info)) return;
    Character* holder = Character::Find(viewId);
    if (!holder) return;
    auto* hand = dynamic_cast<HandProp*>(holder->Hand.component());
    if (hand && hand->Effect) {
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
    Qor::Character::GhostSoul* ghost = Qor::Character::GhostSoul::Of(local);
    if (!ghost) return;
    const Engine::Vector3 d = holder->transform().position() - local->transform().position();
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
        if (durable <= 0) {
            RemoveProp();
            return;
        }
    }
    view->RPC(PropCalls::RpcOnDrop.name, Net::RpcTarget::All, local->ID(), propType, durable);
}

void PropLogic::DropForLeaver() {
    if (!view) return;
    MatchJournal::Write("leaverdrop", {{"actor", holderId_}, {"prop", PropTypeName(propType)}});
    view->RPC(PropCalls::RpcOnDrop.name, Net::RpcTarget::All, holderId_, propType, durable);
}

void PropLogic::RpcOnDrop(std::int32_t viewId, PropType type, std::int32_t, const Net::MessageInfo& info) {
    if (!Accepts(PropCalls::RpcOnDrop, viewId, info) || !IsOwnKind(PropCalls::RpcOnDrop, type, info)) return;
    if (propType == PropType::Key && isDayBreakTime) ShowKeyIcon();
    ShowModel(true);
    isPickUp = false;
    holderId_ = 0;
    StopBurn();
    Character* holder = Character::Find(viewId);
    const Engine::Vector3 place = holder ? holder->transform().position() : lastHolderPlace_;
    if (holder && holder->nowPropLogic.component() == this) holder->DropProp();
    transform().SetPosition(place);
    if (holder && holder->IsMine())
        MatchJournal::Write("drop",
                            {{"actor", viewId}, {"prop", PropTypeName(propType)}, {"durable", durable}});
}

void PropLogic::RemoveProp() {
    const Character* local = LocalHolder();
    if (local && view) view->RPC(PropCalls::RpcRemoveProp.name, Net::RpcTarget::All, local->ID(), propType);
}

void PropLogic::RpcRemoveProp(std::int32_t viewId, PropType type, const Net::MessageInfo& info) {
    if (!Accepts(PropCalls::RpcRemoveProp, viewId, info) || !IsOwnKind(PropCalls::RpcRemoveProp, type, info))
        return;
    Character* holder = Character::Find(viewId);
    if (holder && holder->IsMine()) {
        EventCenter::Broadcast(EGameEvent::eGameEvent_UpdatePropUI, PropType::None);
        holder->animatorProcessor->SetHold(false);
        MatchJournal::Write("remove", {{"actor", viewId}, {"prop", PropTypeName(propType)}});
    }
    if (holder) {
        if (Qor::Character::CharacterHand* hand = holder->Hand.Get()) hand->ClearHandProp();
        if (holder->nowPropLogic.component() == this) holder->nowPropLogic.Reset();
    }
    StopBurn();
    ShowModel(false);
    isPickUp = true;
    removed_ = true;
    holderId_ = 0;
}

// ---- key and daybreak ------------------------------------------------------------------------------

void PropLogic::RPC_SpawnKey(const Net::MessageInfo& info) {
    if (!Accepts(PropCalls::RPC_SpawnKey, 0, info)) return;
    if (propType != PropType::Key || ItemLock) {
        LogDropped(PropCalls::RPC_SpawnKey, info, "no key waiting to appear");
        return;
    }
    ItemLock = true;
    ShowModel(true);
    isPickUp = false;
    if (isDayBreakTime) ShowKeyIcon();
    if (IsLocalActor(info.senderActor))
        MatchJournal::Write("key", {{"timer", static_cast<std::int32_t>(Timer)}});
    OfferToStanding();
}

void PropLogic::EnterDayBreak() {
    isDayBreakTime = true;
    if (propType == PropType::Key && !isPickUp) ShowKeyIcon();
}

void PropLogic::ShowKeyIcon() {
    if (!keyMapItem) return;
    if (keyMapItem->enabled())
        keyMapItem->Show();
    else
        keyMapItem->SetEnabled(true);
}

void PropLogic::HideKeyIcon() {
    if (keyMapItem && keyMapItem->enabled()) keyMapItem->Hide();
}

// ---- sender checks ---------------------------------------------------------------------------------

bool PropLogic::Accepts(const PropCalls::Call& call, std::int32_t viewId,
                        const Net::MessageInfo& info) const {
    using PropCalls::Sender;
    const std::int32_t sender = info.senderActor;
    const bool fromHolder = holderId_ != 0 && sender == holderId_ && viewId == holderId_;
    switch (call.sender) {
        case Sender::LivingHumanWithoutProp: {
            if (!Client().IsMasterClient()) {
                LogDropped(call, info, "only the master client judges it");
                return false;
            }
            const Character* picker = Character::Find(sender);
            if (viewId == sender && picker && picker->IsHuman() && !picker->IsDead() && !picker->nowPropLogic)
                return true;
            LogDropped(call, info, "not a living human without a prop naming itself");
            return false;
        }
        case Sender::Master:
            if (IsMasterActor(sender)) return true;
            LogDropped(call, info, "only the master client sends it");
            return false;
        case Sender::Holder:
            if (fromHolder) return true;
            LogDropped(call, info, "not the holder naming itself");
            return false;
        case Sender::HolderOrMasterForLeaver:
            if (fromHolder) return true;
            if (IsMasterActor(sender) && holderId_ != 0 && viewId == holderId_ && !Character::Find(holderId_))
                return true;
            LogDropped(call, info, "not the holder, nor the master for a holder that left");
            return false;
    }
    return false;
}

bool PropLogic::IsOwnKind(const PropCalls::Call& call, PropType type, const Net::MessageInfo& info) const {
    if (type == propType) return true;
    LogDropped(call, info, "names another kind of prop");
    return false;
}

void PropLogic::LogDropped(const PropCalls::Call& call, const Net::MessageInfo& info,
                           const std::string& why) const {
    world().log().Warning(std::string(call.name) + " for prop " + std::to_string(view ? view->viewId() : 0) +
                          " from actor " + std::to_string(info.senderActor) + ": " + why + ", dropped");
}
