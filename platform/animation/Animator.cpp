/*
 * Runs one animator's state machine frame by frame. Setters write into values_ and count real
 * changes; Advance then takes at most one ready transition, moves the time on and sends the events
 * it passed. State entries go through Enter, whose counter lets Advance notice a state entered by
 * an event's receiver and, with the count of value changes, skip the search for a transition when
 * nothing is new. state_ points into the controller, so it is only good while controller_ holds
 * that controller.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/World.h"

namespace Engine {

namespace {
// A long frame on a short looping clip sends the events of at most this many rounds.
constexpr int kMaxRoundsPerFrame = 16;
// A looping state this close to the start of a round counts as at its start.
constexpr double kRoundStart = 1e-9;

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Bools and triggers are kept as 0 or 1, ints as whole numbers.
double InitialValue(const AnimatorParameter& p) {
    switch (p.type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            return p.defaultValue != 0.0f ? 1.0 : 0.0;
        case AnimatorParameterType::Int:
            // Truncation goes toward zero: a default of 2.9 becomes 2 and -2.9 becomes -2.
            return std::trunc(static_cast<double>(p.defaultValue));
        case AnimatorParameterType::Float:
            break;
    }
    return p.defaultValue;
}
}  // namespace

Animator::Animator(GameObject& owner, std::shared_ptr<const AnimatorController> controller)
    : Component(owner) {
    SetController(std::move(controller));
    world().Local<AnimationSystem>().Register(*this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    Rebind();
}

void Animator::Rebind() {
    values_.clear();
    state_ = nullptr;
    if (!controller_) return;
    // values_ keeps the order of the controller's parameters, so an index from ParameterIndex fits
    // both.
    for (const AnimatorParameter& p : controller_->parameters()) values_.push_back(InitialValue(p));
    ++valueChanges_;
    Enter(controller_->defaultState(), 0.0);
}

// ---- parameters ----

int Animator::Index(std::string_view name, AnimatorParameterType type, bool orTrigger) const {
    auto refuse = [&](const std::string& why) {
        world().log().Warning("animator on '" + gameObject().name() + "': " + why);
        return -1;
    };
    if (!controller_) return refuse("no controller for parameter '" + std::string(name) + "'");
    const int i = controller_->ParameterIndex(name);
    if (i < 0) return refuse("no parameter '" + std::string(name) + "'");
    const AnimatorParameterType actual = controller_->parameters()[i].type;
    // Types must match exactly, except that GetBool lets a trigger pass. SetBool does not, so on a
    // trigger it logs and changes nothing.
    if (actual != type && !(orTrigger && actual == AnimatorParameterType::Trigger))
        return refuse("parameter '" + std::string(name) + "' is " + TypeName(actual) + ", not " +
                      TypeName(type));
    return i;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) != nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Index(name, AnimatorParameterType::Bool); i >= 0) SetValue(i, value ? 1.0 : 0.0);
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Index(name, AnimatorParameterType::Bool, true);
    return i >= 0 && values_[i] != 0.0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Index(name, AnimatorParameterType::Float); i >= 0) SetValue(i, value);
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Index(name, AnimatorParameterType::Float);
    return i >= 0 ? static_cast<float>(values_[i]) : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Index(name, AnimatorParameterType::Int); i >= 0) SetValue(i, value);
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Index(name, AnimatorParameterType::Int);
    return i >= 0 ? static_cast<int>(values_[i]) : 0;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = Index(name, AnimatorParameterType::Trigger); i >= 0) SetValue(i, 1.0);
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = Index(name, AnimatorParameterType::Trigger); i >= 0) SetValue(i, 0.0);
}

// ---- states ----

const std::string& Animator::currentState() const {
    // Static, so that a reference can be returned without a state; otherwise the reference points
    // into the controller and lasts no longer than it does.
    static const std::string kNone;
    return state_ ? state_->name : kNone;
}

float Animator::normalizedTime() const {
    if (!state_) return 0.0f;
    // Whole rounds are counted, not just the place in the clip: 1.25 s of a 0.5 s loop gives 2.5.
    // A state without length counts as played to its end, so an exit time of 1 is met at once.
    return state_->length > 0.0f ? static_cast<float>(time_ / state_->length) : 1.0f;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    const AnimatorState* s = controller_ ? controller_->FindState(state) : nullptr;
    if (!s) {
        world().log().Warning("animator on '" + gameObject().name() + "': no state '" + std::string(state) +
                              "'");
        return;
    }
    // Half of a 2 s clip starts at 1.0 s. Values above 1 are kept, and naming the current state
    // restarts it.
    Enter(*s, static_cast<double>(std::max(normalizedTime, 0.0f)) * s->length);
}

void Animator::SetSpeed(float speed) { speed_ = std::max(speed, 0.0f); }

void Animator::Enter(const AnimatorState& state, double time) {
    state_ = &state;
    time_ = time;
    // Lets an event placed exactly at the entry time be sent; later frames leave out the start of
    // their span.
    fresh_ = true;
    ++entries_;
}

bool Animator::Holds(const AnimatorCondition& c, int parameter) const {
    const double v = values_[parameter];
    switch (c.mode) {
        case ConditionMode::If:
            return v != 0.0;
        case ConditionMode::IfNot:
            return v == 0.0;
        case ConditionMode::Greater:
            return v > c.threshold;
        case ConditionMode::Less:
            return v < c.threshold;
        case ConditionMode::Equals:
            // Ints are stored whole, so the threshold is truncated to match: 2.7 equals 2. Greater
            // and Less use it as given.
            return v == std::trunc(static_cast<double>(c.threshold));
        case ConditionMode::NotEqual:
            return v != std::trunc(static_cast<double>(c.threshold));
    }
    return false;
}

int Animator::ReadyTransition() const {
    const auto& transitions = controller_->transitions();
    const auto& links = controller_->links();
    for (const int i : controller_->TransitionsFrom(controller_->StateIndex(*state_))) {
        const AnimatorTransition& t = transitions[static_cast<std::size_t>(i)];
        const AnimatorController::TransitionLinks& l = links[static_cast<std::size_t>(i)];
        // Compares the total played, so in a loop an exit time of 1 stays met in all rounds after
        // the first.
        if (t.exitTime && normalizedTime() < *t.exitTime) continue;
        bool all = true;
        // Without conditions this stays true and the exit time alone decides. l.parameters runs
        // parallel to t.conditions.
        for (std::size_t c = 0; c < t.conditions.size() && all; ++c) all = Holds(t.conditions[c], l.parameters[c]);
        if (all) return i;
    }
    return -1;
}

// Passing time alone can make such a transition ready, so Advance must keep searching while the
// state has one.
bool Animator::WaitsForExitTime() const {
    const auto& transitions = controller_->transitions();
    const auto& from = controller_->TransitionsFrom(controller_->StateIndex(*state_));
    return std::any_of(from.begin(), from.end(),
                       [&](int i) { return transitions[static_cast<std::size_t>(i)].exitTime.has_value(); });
}

void Animator::SetValue(int parameter, double value) {
    // Writing the same value each frame does not count as a change, which keeps the search in
    // Advance skipped.
    if (values_[parameter] == value) return;
    values_[parameter] = value;
    ++valueChanges_;
}

// ---- the frame ----

void Animator::Advance(float dt) {
    if (!state_) return;
    // Nothing can be ready while the state entry and the values stay as they were when nothing was.
    const Quiet now{entries_, valueChanges_};
    if (quiet_ != now) {
        if (const int t = ReadyTransition(); t >= 0) {
            const AnimatorController::TransitionLinks& l = controller_->links()[static_cast<std::size_t>(t)];
            // Clears the triggers that the taken transition tested and no others; one set for a
            // different transition stays set.
            for (const int i : l.parameters)
                if (controller_->parameters()[i].type == AnimatorParameterType::Trigger) SetValue(i, 0.0);
            Enter(controller_->states()[static_cast<std::size_t>(l.to)], 0.0);
        } else if (!WaitsForExitTime()) {
            quiet_ = now;
        }
    }
    // Uses the speed of a state entered just above, which gets the whole frame: 0.02 s at animator
    // speed 2 and state speed 0.5 moves it 0.02 s.
    const double delta = static_cast<double>(dt) * speed_ * std::max(state_->speed, 0.0f);
    // A frozen animator may still change state above, but fresh_ stays set, so events at the entry
    // time wait for the first frame that moves.
    if (delta <= 0.0) return;
    const double from = time_;
    time_ += delta;
    if (state_->events.empty()) {  // most states have none
        fresh_ = false;
        return;
    }
    // Must come before fresh_ is cleared, as EventsBetween reads it.
    const auto due = EventsBetween(from, time_);
    fresh_ = false;
    // An event's receiver may change the state or destroy the object; the rest are then dropped.
    const Ref<Animator> self(*this);
    // Taken after this frame's own transition, so that only an entry made by a receiver stops the
    // loop.
    const std::uint32_t entry = entries_;
    for (const AnimationEvent* e : due) {
        Send(*e);
        if (!self || entries_ != entry) return;
    }
}

// Each span leaves out its start and includes its end, so an event on the border of two frames is
// sent once. In a 1 s loop, going from 0.9 to 1.2 collects 0.9 to 1.0 without its start, then 0 to
// 0.2 with it.
std::vector<const AnimationEvent*> Animator::EventsBetween(double from, double to) const {
    std::vector<const AnimationEvent*> out;
    const double length = state_->length;
    // Events in (a, b] of the clip, and at a itself when a is a start.
    auto collect = [&](double a, double b, bool withStart) {
        for (const AnimationEvent& e : state_->events)
            if ((withStart ? e.time >= a : e.time > a) && e.time <= b) out.push_back(&e);
    };
    if (length <= 0.0) {
        // Only events at time 0 can be due here, once per entry.
        if (fresh_) collect(0.0, 0.0, true);
        return out;
    }
    if (!state_->loop) {
        // The span is cut at the clip's end, and once the time has passed it nothing more is sent.
        if (from < length) collect(from, std::min(to, length), fresh_);
        return out;
    }
    double start = from;
    // With a 0.25 s clip and a step of 5 s, the first 16 of 20 rounds send their events; time_ has
    // still moved the full 5 s.
    for (int round = 0; start < to && round < kMaxRoundsPerFrame; ++round) {
        const double base = std::floor(start / length) * length;
        const double end = std::min(to, base + length);
        const double a = start - base;
        // A new round must include its start, or an event at time 0 would be heard only on entry.
        // The small tolerance absorbs rounding in start - base.
        collect(a, end - base, fresh_ || a <= kRoundStart);
        start = end;
    }
    return out;
}

void Animator::Send(const AnimationEvent& event) {
    // A receiver may destroy at once this animator, its object or another receiver, or replace the
    // controller that holds the event: the receivers are held by handles and the controller for the
    // whole send, which stops with the animator.
    const std::shared_ptr<const AnimatorController> holder = controller_;
    // Collected before the first call, so a receiver added by another one does not hear this
    // event.
    std::vector<Ref<Component>> receivers;
    for (Component* c : gameObject().GetComponents<Component>())
        if (GameObject::As<AnimationEventReceiver>(*c)) receivers.emplace_back(*c);
    World& world = this->world();
    const Ref<Animator> self(*this);
    for (const Ref<Component>& receiver : receivers) {
        if (!self) return;
        // The handle gives null once its component is gone, and the cast passes that on, so the
        // receiver is skipped.
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(receiver.Get()))
            world.Dispatch("OnAnimationEvent", [&] { r->OnAnimationEvent(event); });
    }
}

}  // namespace Engine
