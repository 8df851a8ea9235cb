// How a character's model stands in each state of its animator, worked out in code in place of
// clips: idle breathing, the walk's bob and swinging hands, hands up in a jump, the right hand
// thrust forward in a punch, and lying on the back when dead or fainted. A part is known by its
// name ("RightHand", "LeftClaw"...); the pose is a matrix in the space of the animator's object.
#pragma once

#include <string_view>

#include "platform/core/Math.h"

namespace Engine {
class Animator;
}

namespace Frontend {

class CharacterPose {
public:
    static constexpr float kFallTime = 0.3f;  // seconds from standing to lying

    // The part's pose now, to apply before its own place in the model.
    static glm::mat4 Of(const Engine::Animator& animator, std::string_view part);

private:
    static glm::mat4 Hands(std::string_view state, float t, float normalized, float side);
};

}  // namespace Frontend
