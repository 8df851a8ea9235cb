#include "characters/CharacterSoul.h"

#include "characters/Character.h"

namespace Qor::Character {

CharacterSoul::CharacterSoul(Character& Owner) : character(Owner) {
    for (CharacterFist* fist : Owner.gameObject().GetComponentsInChildren<CharacterFist>())
        fists.push_back(ComponentLink<CharacterFist>::Of(fist));
}

void CharacterSoul::Attack() {
    for (const auto& fist : fists)
        if (fist) fist->ActiveFist();
}

}  // namespace Qor::Character
