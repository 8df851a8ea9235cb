// A prop as a character handles it: the prop within reach and the prop in the hand. The prop
// component implements it; a character holds it through a ComponentLink.
#pragma once

#include "foundation/PropType.h"

namespace Qor::Character {

class CharacterProp {
public:
    virtual ~CharacterProp() = default;
    virtual PropType Kind() const = 0;
    // Uses left.
    virtual int Durable() const = 0;
    // Seconds of the current burn so far (a candle's pulses, 0 to CandleLastTime); 0 for a prop
    // that does not burn.
    virtual int SecondsBurnt() const { return 0; }
    // Asks the master client for the prop.
    virtual void PickUp() = 0;
    virtual void OnUse() = 0;
    virtual void OnDrop() = 0;
};

}  // namespace Qor::Character
