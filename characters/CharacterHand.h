// The hand of a character that shows the model of the held prop; a component among the
// character's children implements it.
#pragma once

#include "foundation/PropType.h"

namespace Qor::Character {

class CharacterHand {
public:
    virtual ~CharacterHand() = default;
    // Replaces the held model by the kind's hand model; isMine puts it on the own-hands layer.
    virtual void AddNewProp(PropType propType, bool isMine) = 0;
    virtual void ClearHandProp() = 0;
};

}  // namespace Qor::Character
