/*
 * Turns the frame's button presses into calls on the local character, with attacks going through
 * the match manager instead.
 */
#include "match/ActionButtons.h"

#include "characters/Character.h"
#include "match/ZuzidUrozManager.h"
#include "platform/core/World.h"
#include "platform/kits/touch/VirtualInput.h"

using Qor::Character::Character;

void ActionButtons::Update() {
    const auto& input = world().Local<Engine::VirtualInput>();
    Character* local = Character::Local();
    // Without a local character, presses are dropped and not kept for later.
    if (!local) return;
    if (input.GetButtonDown(Attack))
        if (ZuzidUrozManager* controller = ZuzidUrozManager::Instance()) controller->TryAttack();
    if (input.GetButtonDown(Use)) local->UseProp();
    if (input.GetButtonDown(PickUp)) local->PickProp();
    if (input.GetButtonDown(Drop)) local->MineDropProp();
}
