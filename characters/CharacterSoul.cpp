/*
 * Holds what both roles share: collecting the fists, striking with them, and fitting a late copy
 * into the local player's view. That last step sorts the copy as teammate or stranger, then sets
 * the team list, map icon and name plate to match.
 */
#include "characters/CharacterSoul.h"

#include <algorithm>

#include "characters/Character.h"
#include "characters/HumanSoul.h"
#include "characters/CharacterMatch.h"

namespace Qor::Character {

CharacterSoul::CharacterSoul(Character& Owner) : character(Owner) {
    for (CharacterFist* fist : Owner.gameObject().GetComponentsInChildren<CharacterFist>())
        fists.push_back(ComponentLink<CharacterFist>::Of(fist));
}

void CharacterSoul::Attack() {
    for (const auto& fist : fists)
        if (fist) fist->ActiveFist();
}

void CharacterSoul::PlaceInLocalView() {
    CharacterMatch* match = CharacterMatch::Find();
    if (!character || character->IsMine() || !match || !match->divided()) return;
    const Character* local = Character::Local();
    if (!local || !local->Soul) return;
    const HumanSoul* localHuman = HumanSoul::Of(local);
    const auto* thisHuman = dynamic_cast<const HumanSoul*>(this);
    // For a local human of team 1, a human of team 1 is a teammate, while one of team 2 or a ghost
    // is not. For a local ghost, any other ghost is.
    const bool teammate = localHuman ? thisHuman && thisHuman->TeamId == localHuman->TeamId : !thisHuman;
    if (teammate) {
        auto& mates = match->TeamMates;
        const Engine::Ref<Character> self = character;
        // Keeps a repeated call from listing the same character twice.
        if (std::find(mates.begin(), mates.end(), self) == mates.end()) mates.push_back(self);
        if (localHuman) character->ShowTeamMapItem();
    } else {
        character->HideHumanMapItem();
    }
    // A ghost player sees no name plates; a human sees only its teammates'.
    if ((!teammate || !localHuman) && character->Hud) character->Hud->SetActive(false);
}

}  // namespace Qor::Character
