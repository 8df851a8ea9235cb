// A door of the building, opened and closed by any player standing at it, human or ghost.
//
// The door's object holds a scene view (the same number on every client), its blocking collider
// (the first one that is not a trigger), its reach zone (a trigger) and an Animator with the bool
// "IsOpen". Pressing the door button flips the door on the presser's client and sends the new state
// to all (DoorCalls::UseDoor); every client then sets "IsOpen", switches the blocking collider alone
// (the reach zone keeps working) and plays "Sounds/UseDoor" once at the door. The value in the call
// decides, not the state a client holds, so two players opening one door together leave it open.
//
// The reach zone gives the local player's living character the door button; a character that dies
// in the zone loses it.
#pragma once

#include <cstdint>
#include <memory>

#include "characters/CharacterDoor.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class Animator;
class AudioClip;
class Collider;
}  // namespace Engine

namespace Net {
class NetworkView;
struct MessageInfo;
}  // namespace Net

namespace Qor::Character {
class Character;
}

class DoorLogic final : public Engine::Component, public Qor::Character::CharacterDoor {
public:
    static constexpr const char* UseDoorSound = "Sounds/UseDoor";
    static constexpr const char* IsOpenParameter = "IsOpen";

    // The building's doors take the scene views FirstViewId, FirstViewId + 1, ... in their order.
    static constexpr std::int32_t FirstViewId = 100;

    explicit DoorLogic(Engine::GameObject& owner) : Component(owner) {}

    // Gives a door object (colliders and animator in place) its scene view and its behaviour.
    static DoorLogic& Attach(Engine::GameObject& door, std::int32_t sceneViewId);

    // The local player pressed the door button.
    void OnUseDoor() override;
    void RpcUseDoor(bool doorIsOpen, const Net::MessageInfo& info);

    bool isOpen = false;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Net::NetworkView> networkView;
    Engine::Ref<Engine::Collider> Col;
    std::shared_ptr<const Engine::AudioClip> useDoorSound;  // loaded on the first switch

    // The switches applied on this client, and the actor whose call made the last one (0: none yet).
    std::int64_t switches() const { return switches_; }
    std::int32_t switchedBy() const { return switchedBy_; }

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    // The local player's own character behind a collider, or null.
    static Qor::Character::Character* LocalCharacterOf(Engine::Collider& other);
    bool InSlotOf(const Qor::Character::Character& character) const;

    std::int64_t switches_ = 0;
    std::int32_t switchedBy_ = 0;
    // A character may hold this door in its slot: set when the door gives itself to one, cleared
    // when a look finds none holding it.
    bool mayBeHeld_ = false;
};
