/*
 * Turns a button press into a networked door switch and offers the door to characters in its reach
 * zone. OnUseDoor only flips the flag and sends it; sound, animation and collider change in
 * RpcUseDoor, so the presser's door goes through the same steps as everyone else's. The trigger
 * callbacks fill and empty the character's slot, and Update empties it when the local character
 * dies while holding the door.
 */
#include "world/DoorLogic.h"

#include <algorithm>

#include "characters/Character.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "world/DoorCalls.h"

using Qor::Character::Character;

DoorLogic& DoorLogic::Attach(Engine::GameObject& door, std::int32_t sceneViewId) {
    // The view goes on first: Awake looks it up once, and without it the call is never registered
    // and OnUseDoor does nothing.
    door.AddComponent<Net::NetworkView>(sceneViewId);
    return door.AddComponent<DoorLogic>();
}

void DoorLogic::Awake() {
    animator = GetComponent<Engine::Animator>();
    networkView = GetComponent<Net::NetworkView>();
    for (Engine::Collider* collider : gameObject().GetComponents<Engine::Collider>())
        if (!collider->isTrigger()) {
            Col = collider;
            break;
        }
    if (networkView) networkView->Register(DoorCalls::UseDoor, *this, &DoorLogic::RpcUseDoor);
}

void DoorLogic::OnUseDoor() {
    if (!networkView) return;
    // Flipped before the call comes back, so two quick presses on a closed door send true and then
    // false, not true twice.
    isOpen = !isOpen;
    networkView->Send(DoorCalls::UseDoor, Net::RpcTarget::All, isOpen);
}

void DoorLogic::RpcUseDoor(bool doorIsOpen, const Net::MessageInfo& info) {
    if (!useDoorSound) useDoorSound = world().resources().Load<Engine::AudioClip>(UseDoorSound);
    isOpen = doorIsOpen;
    if (animator) animator->SetBool(IsOpenParameter, doorIsOpen);
    if (Col) Col->SetEnabled(!doorIsOpen);
    if (useDoorSound) Engine::AudioSource::PlayClipAtPoint(useDoorSound, transform().position());
    ++switches_;
    switchedBy_ = info.senderActor;
}

// Only the door gives itself to a character's slot, so while no look found one holding it since
// the last time it gave itself, none does.
void DoorLogic::Update() {
    if (!mayBeHeld_) return;
    const auto& all = Character::Characters();
    mayBeHeld_ = std::any_of(all.begin(), all.end(), [this](const Character* c) { return InSlotOf(*c); });
    if (!mayBeHeld_) return;
    Character* local = Character::Local();
    if (local && local->IsDead() && InSlotOf(*local)) local->ClearTriggerDoor();
}

void DoorLogic::OnTriggerEnter(Engine::Collider& other) {
    Character* character = LocalCharacterOf(other);
    if (!character || character->IsDead()) return;
    character->AddTriggerDoor(*this);
    // Without this mark Update would skip its look and a death in the zone would go unnoticed.
    mayBeHeld_ = true;
}

void DoorLogic::OnTriggerExit(Engine::Collider& other) {
    Character* character = LocalCharacterOf(other);
    // Clears the slot only if it holds this door; another door taken in the meantime stays.
    if (character && InSlotOf(*character)) character->ClearTriggerDoor();
}

Character* DoorLogic::LocalCharacterOf(Engine::Collider& other) {
    Character* character = other.gameObject().GetComponent<Character>();
    return character && character->IsMine() ? character : nullptr;
}

bool DoorLogic::InSlotOf(const Character& character) const { return character.doorLogic.component() == this; }
