// A prop of the room: a cross, candle, camera, key or wind chime. It exists once in the room and on
// every client; every change of its state is one of the remote calls in PropCalls.h, so that every
// client applies the same change, and the master client alone decides who gets a prop that several
// players reach for at once.
//
//   lying    model shown, offered to a living human without a prop that stands in its zone
//   held     model hidden; the holder's hand shows it          (entered by "RpcPickUp")
//   waiting  the key only, until the master's counted seconds of the round reach 90
//            ("RPC_SpawnKey" makes it lie)
//   removed  used up; hidden for the rest of the match          ("RpcRemoveProp")
//
// Uses, on the holder's client: the cross and the camera cost one point (the camera only while
// attacks are free, and it takes the picture); the candle burns ten pulses about a second apart, one
// burn at a time, each pulse blinding the ghosts closer than 8 units on their own clients; the key
// at the main gate tells every player its result. A prop whose holder left the room is dropped by
// the master at the holder's last known place. The wind chime is never picked up: a ghost that
// walks into it rings it ("Sounds/WindChime", heard on every client) and shows on every human's
// minimap for a moment. Each pulse of a candle plays "Sounds/CandleLight" at its holder.
//
// Sections of the source: set-up and frame; reach; pick-up; use; candle; drop and removal; key and
// daybreak; sender checks. Props take no part in the serialization pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/net/MessageInfo.h"
#include "world/PropBase.h"
#include "world/PropCalls.h"

namespace Engine {
class MiniMapItem;
}

namespace Net {
class NetworkView;
}

namespace Qor::Character {
class Character;
}

class PropLogic final : public PropBase {
public:
    static constexpr float CandleFlameTime = 1.2f;
    static constexpr float GateReach = 0.1f;  // half size of the box that looks for the main gate
    static constexpr std::int32_t UseNoticeColor = 1;
    static constexpr const char* CandleSound = "Sounds/CandleLight";
    static constexpr const char* ChimeSound = "Sounds/WindChime";

    explicit PropLogic(Engine::GameObject& owner);

    // ---- local operations, on the acting player's client
    void PickUp() override;
    void OnUse() override;
    void OnDrop() override;
    void RemoveProp() override;
    // The seconds the current burn has had (the candle's pulses).
    int SecondsBurnt() const override { return candleUseTime; }

    // ---- remote calls (PropCalls.h), run once their senders passed the checks
    void ChangeDurable(bool Add, const Net::MessageInfo& info);
    void RpcCheckPick(std::int32_t viewId, PropType proptype);
    void RpcPickUp(std::int32_t viewId, PropType type, const Net::MessageInfo& info);
    void RpcOnDrop(std::int32_t viewId, PropType type, std::int32_t carried);
    void RpcRemoveProp(std::int32_t viewId, PropType type);
    void RPC_CandleLight(std::int32_t viewId);
    void RPC_SpawnKey(const Net::MessageInfo& info);

    // The character that holds this prop: the one the last accepted "RpcPickUp" named; 0 for none.
    std::int32_t holderId() const { return holderId_; }
    bool removed() const { return removed_; }
    bool burning() const { return burning_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    // ---- per template
    Engine::Ref<Engine::GameObject> Model;  // the model lying in the world
    bool canPickUp = true;

    // ---- state
    float Timer = 0.0f;     // key: counted seconds of the round, while it has not appeared
    bool ItemLock = false;  // key: it has appeared; candle: a burn runs
    bool isPickUp = false;  // out of the world: held, waiting or removed
    bool isDayBreakTime = false;
    std::int32_t candleUseTime = 0;  // pulses of the current burn, 0..10
    Engine::Ref<Net::NetworkView> view;
    Engine::Ref<Engine::MiniMapItem> keyMapItem;

private:
    void EnterDayBreak();
    void Offer(Qor::Character::Character& c);
    void OfferToStanding();
    bool UseKey();
    void StartBurn();
    void StepBurn(float dt);
    void StopBurn();
    void ShowModel(bool shown);
    void ShowKeyIcon();
    void HideKeyIcon();
    void PostUseMessage(const char* word);
    // The local character when it is this prop's holder; null otherwise.
    Qor::Character::Character* LocalHolder() const;
    void DropForLeaver();

    std::int32_t holderId_ = 0;
    Engine::Vector3 lastHolderPlace_{0.0f};
    bool removed_ = false;
    bool burning_ = false;
    float pulseTime_ = 0.0f;
    // Characters whose colliders are inside the zone, one entry per collider.
    std::vector<Engine::Ref<Qor::Character::Character>> inside_;
};
