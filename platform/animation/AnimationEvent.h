// A named moment of an animation state ("FootStep" at 0.3 s of "Move") and the interface through
// which the components of an animated object hear it.
#pragma once

#include <string>

namespace Engine {

struct AnimationEvent {
    float time = 0.0f;  // seconds into the state's clip, 0..length
    std::string name;
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
};

// Components on an animator's object that derive from this receive its events.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

}  // namespace Engine
