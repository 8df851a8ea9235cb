/*
 * Sets up a human on its owner's screen and on the copies, and sends its punches. Setup may run
 * again: hasSetup guards PersonalSetup, while the team list, the hand and the view are made
 * afresh. The owner gets the team and the first-person view; other clients place the character in
 * their local view. A punch is a request that the victim's client judges.
 */
#include "characters/HumanSoul.h"

#include <string>

#include "characters/Character.h"
#include "characters/CharacterCalls.h"
#include "characters/CharacterLayers.h"
#include "characters/CharacterMatch.h"
#include "characters/SkinTransparentControl.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Camera.h"

namespace Qor::Character {

HumanSoul* HumanSoul::Of(const Character* c) { return c ? dynamic_cast<HumanSoul*>(c->Soul.get()) : nullptr; }

void HumanSoul::Setup() {
    if (!character) return;
    if (!hasSetup) PersonalSetup();
    const bool mine = character->IsMine();
    if (mine) SetUpTeam();
    character->Hand =
        ComponentLink<CharacterHand>::Of(character->gameObject().GetComponentInChildren<CharacterHand>());
    if (mine)
        SetUpFirstPersonView();
    else
        PlaceInLocalView();
}

void HumanSoul::PersonalSetup() {
    // Set even on a copy or without a view, so a later Setup picks no model either.
    hasSetup = true;
    if (!character->IsMine() || !character->networkView) return;
    const int index = character->world().cosmeticRandom().Range(0, static_cast<int>(RandomModel.size()));
    // Buffered, so a player who joins later also gets the chosen model.
    character->networkView->Send(CharacterCalls::LoadModel, Net::RpcTarget::AllBuffered,
                                 std::string(RandomModel[static_cast<std::size_t>(index)]));
}

void HumanSoul::SetUpTeam() {
    CharacterMatch* manager = CharacterMatch::Find();
    if (manager) {
        // Emptied first, or a repeated set-up would list teammates twice.
        manager->TeamMates.clear();
        manager->IsGhost = false;
    }
    for (Character* other : Character::Characters()) {
        const HumanSoul* human = Of(other);
        // A ghost gives null here and is treated like a rival.
        if (human && human->TeamId == TeamId) {
            if (other != character.Get()) other->ShowTeamMapItem();
            // The own character is listed too, but gets no teammate icon.
            if (manager) manager->TeamMates.emplace_back(other);
            continue;
        }
        if (other->Hud) other->Hud->SetActive(false);
        // An icon switched on while everyone was in team 0 must not show a ghost or a rival.
        other->HideHumanMapItem();
    }
}

void HumanSoul::SetUpFirstPersonView() {
    Engine::Animator* model = character->animator();
    if (!model) return;
    for (auto* part : model->gameObject().GetComponentsInChildren<SkinTransparentControl>()) {
        if (part->gameObject().CompareTag("PlayerHand"))
            CharacterLayers::Move(part->gameObject(), "PlayerHand");
        else
            part->gameObject().SetActive(false);
    }
    if (auto* camera = model->gameObject().GetComponentInChildren<Engine::Camera>(true))
        camera->gameObject().SetActive(true);
}

void HumanSoul::CheckDamage(Character& cha) {
    if (!cha.IsHuman() || &cha == character.Get() || cha.IsDead() || !cha.networkView) return;
    cha.networkView->Send(CharacterCalls::DealtDamage, Net::RpcTarget::All, PunchDamage, false);
    // Goes out with the blow and does not wait for the victim's verdict.
    cha.networkView->Send(CharacterCalls::AnimatorTrigger, Net::RpcTarget::All, "BePunch");
}

}  // namespace Qor::Character
