// Base of the components that tell a Walker where its player wants to go: two movement axes (sideways,
// forward; each -1..1) and the jump button. Touch, keyboard and bot adapters answer it. The walker asks
// the first one on its object, and takes no input while that one is switched off.
#pragma once

#include "platform/core/Component.h"

namespace Engine {

class CharacterInput : public Component {
public:
    using Component::Component;
    virtual float HorizontalMove() = 0;
    virtual float VerticalMove() = 0;
    virtual bool JumpPressed() = 0;
};

}  // namespace Engine
