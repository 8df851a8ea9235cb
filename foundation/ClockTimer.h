// ClockTimer: a named countdown on a scene object. An object carries any number of them, told apart
// by name. ResetTimer starts or restarts it; the start action runs when an idle countdown starts,
// the end action when the remaining time drops below zero. Every timed state of the game is one.
//
// The actions run later, from a frame or from another object's call, when the objects they name
// may be gone: capture Engine::Ref handles to them, never raw pointers or references, and test the
// handle before use.
//
//   Engine::Ref<StatusProcessor> self(this);
//   ClockTimer::GetTimer(transform(), "FaintTimer", 3.0f, false,
//                        [self] { if (self) self->BeginFaint(); },
//                        [self] { if (self) self->EndFaint(); });
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class ClockTimer : public Engine::Component {
public:
    using Action = std::function<void()>;

    explicit ClockTimer(Engine::GameObject& owner) : Component(owner) {}

    // The first countdown named Name on Root's object (exact comparison, in attachment order), whose
    // own default and actions then stay; otherwise a new one with these, started at once when
    // DefaultRes is true. A non-finite DefaultTime becomes 1 s.
    static ClockTimer& GetTimer(Engine::Transform& Root, const std::string& Name, float DefaultTime,
                                bool DefaultRes, Action start, Action end);

    // Starts the countdown, or gives a running one a new remaining time (its start action does not
    // run again). A negative or non-finite ClockTime means the default duration.
    void ResetTimer(float ClockTime);

    void Update() override;

    std::string Name;
    float StandTimer = 1.0f;  // default duration, seconds
    float Timer = 0.0f;       // remaining time while active, seconds
    bool IsActice = false;
    Action EndEvent;    // may be empty
    Action StartEvent;  // may be empty

private:
    // The duration for a requested time: the default for a negative or non-finite one, and 1 s when
    // the default itself is not finite.
    float DurationFor(float clockTime) const;
    void Start(float duration);
};
