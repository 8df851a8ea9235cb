/*
 * Checks a state machine's description once and turns its names into positions, so that animators
 * can follow transitions without comparing strings. The constructor validates first, then puts the
 * transitions in the order they are tried, links them to states and parameters, and lists for each
 * state those that may leave it. Positions in links_ and from_ refer to that final order, so the
 * lists must not be reordered afterwards.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace Engine {

namespace {
[[noreturn]] void Fail(const std::string& controller, const std::string& what) {
    throw std::invalid_argument("animator controller '" + controller + "': " + what);
}

// IfNot refuses triggers, and Equals and NotEqual refuse floats.
bool Fits(ConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case ConditionMode::If:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case ConditionMode::IfNot:
            return type == AnimatorParameterType::Bool;
        case ConditionMode::Greater:
        case ConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case ConditionMode::Equals:
        case ConditionMode::NotEqual:
            return type == AnimatorParameterType::Int;
    }
    return false;
}

// Lookups by name return the first match, so a second item of the same name could not be reached.
template <class T>
void RequireUniqueNames(const std::string& controller, const std::vector<T>& items, const char* kind) {
    std::set<std::string, std::less<>> seen;
    for (const T& item : items)
        if (!seen.insert(item.name).second)
            Fail(controller, std::string(kind) + " '" + item.name + "' twice");
}
}  // namespace

AnimatorController::AnimatorController(AnimatorControllerDesc desc) : desc_(std::move(desc)) {
    // Must come first: the code below dereferences what FindState returns and stores what
    // ParameterIndex returns without checking either.
    Validate();
    if (!desc_.defaultState.empty())
        defaultIndex_ = static_cast<std::size_t>(FindState(desc_.defaultState) - desc_.states.data());
    // Transitions from any state are tried first; the order among each kind stays as given.
    std::stable_partition(desc_.transitions.begin(), desc_.transitions.end(),
                          [](const AnimatorTransition& t) { return t.from.empty(); });
    for (const AnimatorTransition& t : desc_.transitions) {
        TransitionLinks& l = links_.emplace_back();
        l.from = t.from.empty() ? -1 : StateIndex(*FindState(t.from));
        l.to = StateIndex(*FindState(t.to));
        for (const AnimatorCondition& c : t.conditions) l.parameters.push_back(ParameterIndex(c.parameter));
    }
    // Each state gets the transitions from any state, then its own. Take states 0 and 1, an
    // any-state transition to 1 that may not restart it, and one from 0 to 1: state 0 lists both,
    // state 1 lists none.
    from_.resize(desc_.states.size());
    for (std::size_t state = 0; state < from_.size(); ++state)
        for (std::size_t i = 0; i < links_.size(); ++i) {
            const TransitionLinks& l = links_[i];
            const int s = static_cast<int>(state);
            const bool leaves =
                l.from < 0 ? desc_.transitions[i].canTransitionToSelf || l.to != s : l.from == s;
            if (leaves) from_[state].push_back(static_cast<int>(i));
        }
    for (AnimatorState& s : desc_.states) {
        // A negative length becomes 0, which animators treat as a clip that is over at once.
        s.length = std::max(s.length, 0.0f);
        // Animators send events in stored order, so they are sorted by time; those at equal times
        // keep the order given.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
}

void AnimatorController::Validate() const {
    const std::string& n = desc_.name;
    if (desc_.states.empty()) Fail(n, "no states");
    RequireUniqueNames(n, desc_.states, "state");
    RequireUniqueNames(n, desc_.parameters, "parameter");
    if (!desc_.defaultState.empty() && !FindState(desc_.defaultState))
        Fail(n, "unknown default state '" + desc_.defaultState + "'");
    for (const AnimatorTransition& t : desc_.transitions) {
        if (!t.from.empty() && !FindState(t.from)) Fail(n, "transition from unknown state '" + t.from + "'");
        if (!FindState(t.to)) Fail(n, "transition to unknown state '" + t.to + "'");
        // Such a transition would be ready on every frame.
        if (t.conditions.empty() && !t.exitTime)
            Fail(n, "transition to '" + t.to + "' has no condition and no exit time");
        for (const AnimatorCondition& c : t.conditions) {
            const AnimatorParameter* p = FindParameter(c.parameter);
            if (!p) Fail(n, "condition on unknown parameter '" + c.parameter + "'");
            if (!Fits(c.mode, p->type))
                Fail(n, "condition does not fit the type of parameter '" + c.parameter + "'");
        }
    }
}

// The pointer leads into desc_.states, which is what lets StateIndex find a position by
// subtraction.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const AnimatorState& s : desc_.states)
        if (s.name == name) return &s;
    return nullptr;
}

int AnimatorController::ParameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < desc_.parameters.size(); ++i)
        if (desc_.parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
    const int i = ParameterIndex(name);
    return i < 0 ? nullptr : &desc_.parameters[i];
}

}  // namespace Engine
