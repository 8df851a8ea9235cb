// The description of an animator's state machine: parameters with defaults, states with their clip
// length and events, and transitions guarded by conditions on the parameters. Transitions are
// instant (no blending). A controller is shared by every animator that plays it; build it once per
// model and register it by path like any other resource.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationEvent.h"
#include "platform/core/Resource.h"

namespace Engine {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f;  // a bool or trigger is set when non-zero; an int is truncated
};

enum class ConditionMode {
    If,        // bool true, or trigger set
    IfNot,     // bool false
    Greater,   // float or int above the threshold
    Less,      // float or int below the threshold
    Equals,    // int equal to the threshold
    NotEqual,  // int other than the threshold
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    // Also waits until the state has played this many clip lengths (1 = to its end).
    std::optional<float> exitTime;
    // A transition from any state may restart the state it leads to.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds of the clip at speed 1
    bool loop = true;     // otherwise the state holds its last frame
    float speed = 1.0f;
    std::vector<AnimationEvent> events;
};

struct AnimatorControllerDesc {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // tried in order; those from any state first
    std::string defaultState;                     // empty: the first state
};

class AnimatorController final : public Resource {
public:
    // Throws std::invalid_argument naming the fault: no states, a repeated name, a transition,
    // condition or default that names an unknown state or parameter, a condition that does not fit
    // its parameter's type, or a transition with neither conditions nor an exit time.
    explicit AnimatorController(AnimatorControllerDesc desc);

    const std::string& name() const { return desc_.name; }
    const std::vector<AnimatorParameter>& parameters() const { return desc_.parameters; }
    const std::vector<AnimatorState>& states() const { return desc_.states; }
    const std::vector<AnimatorTransition>& transitions() const { return desc_.transitions; }
    const AnimatorState& defaultState() const { return desc_.states[defaultIndex_]; }

    // Each transition's states and the parameters of its conditions, by position, so that a frame
    // compares numbers and not names. From is -1 for a transition from any state.
    struct TransitionLinks {
        int from = -1;
        int to = 0;
        std::vector<int> parameters;  // one per condition
    };
    const std::vector<TransitionLinks>& links() const { return links_; }
    // The transitions that may leave a state, by position in transitions(), in the order tried.
    const std::vector<int>& TransitionsFrom(int state) const { return from_[static_cast<std::size_t>(state)]; }
    int StateIndex(const AnimatorState& state) const { return static_cast<int>(&state - desc_.states.data()); }

    const AnimatorState* FindState(std::string_view name) const;
    // The parameter's position in parameters(), or -1.
    int ParameterIndex(std::string_view name) const;
    const AnimatorParameter* FindParameter(std::string_view name) const;

private:
    void Validate() const;
    AnimatorControllerDesc desc_;
    std::size_t defaultIndex_ = 0;
    std::vector<TransitionLinks> links_;  // by transition, in the order tried
    std::vector<std::vector<int>> from_;  // by state
};

}  // namespace Engine
