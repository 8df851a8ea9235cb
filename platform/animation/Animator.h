// Plays an AnimatorController on its object: holds the parameter values, the current state and
// its time, takes transitions and sends the state's events to the object's components that are
// AnimationEventReceivers. The animation system advances every live animator once a frame, after
// the updates, so parameters set in Update take effect in the same frame.
//
// Parameters and the current state survive disabling the animator or its object; SetController
// and Rebind start over from the defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"

namespace Engine {

class Animator final : public Component {
public:
    explicit Animator(GameObject& owner, std::shared_ptr<const AnimatorController> controller = nullptr);

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Parameters to their defaults, the default state from its start.
    void Rebind();

    // An unknown name, or one of another type, is refused with a log line; reads then give 0.
    bool HasParameter(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    // Also reads whether a trigger is set.
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // A trigger stays set until a transition that tests it is taken, or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Empty without a controller.
    const std::string& currentState() const;
    bool IsInState(std::string_view state) const { return currentState() == state; }
    // Seconds of clip played since the state was entered (speeds applied); keeps growing past the
    // clip's length, as a looping state goes round.
    float stateTime() const { return static_cast<float>(time_); }
    // stateTime in clip lengths.
    float normalizedTime() const;
    // Enters the state at once, at the given point of its clip; an unknown state logs and is ignored.
    void Play(std::string_view state, float normalizedTime = 0.0f);

    // Multiplies every state's speed; 0 freezes the animator, negative counts as 0.
    float speed() const { return speed_; }
    void SetSpeed(float speed);

private:
    friend class AnimationSystem;
    void Advance(float dt);
    // The position of the first transition that may be taken now, or -1.
    int ReadyTransition() const;
    bool Holds(const AnimatorCondition& condition, int parameter) const;
    // A transition from the current state waits for a point of its clip.
    bool WaitsForExitTime() const;
    void SetValue(int parameter, double value);
    void Enter(const AnimatorState& state, double time);
    std::vector<const AnimationEvent*> EventsBetween(double from, double to) const;
    void Send(const AnimationEvent& event);
    // The index of a parameter of this type (or a trigger, when asked), or -1 after logging why not.
    int Index(std::string_view name, AnimatorParameterType type, bool orTrigger = false) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<double> values_;  // by parameter index; bools and triggers are 0 or 1
    const AnimatorState* state_ = nullptr;
    double time_ = 0.0;
    bool fresh_ = false;         // events at the entry time have yet to be sent
    std::uint32_t entries_ = 0;  // counts state entries, so an event that changes the state is seen
    float speed_ = 1.0f;
    std::uint64_t valueChanges_ = 0;  // counts the changes of values_
    // The state entry and the values at which no transition was ready, from a state with no
    // transition that waits for an exit time: nothing can be ready until one of them changes.
    struct Quiet {
        std::uint32_t entries = 0;
        std::uint64_t valueChanges = 0;
        bool operator==(const Quiet&) const = default;
    };
    std::optional<Quiet> quiet_;
};

}  // namespace Engine
