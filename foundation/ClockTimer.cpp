/*
 * Keeps named countdowns as components on scene objects. GetTimer finds or attaches one,
 * ResetTimer passes the requested time through DurationFor to Start, and Update subtracts the
 * frame time until the end action runs.
 */
#include "foundation/ClockTimer.h"

#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace {
constexpr float kFallbackDuration = 1.0f;
}

ClockTimer& ClockTimer::GetTimer(Engine::Transform& Root, const std::string& Name, float DefaultTime,
                                 bool DefaultRes, Action start, Action end) {
    Engine::GameObject& object = Root.gameObject();
    for (ClockTimer* timer : object.GetComponents<ClockTimer>())
        if (timer->Name == Name) return *timer;

    ClockTimer& timer = object.AddComponent<ClockTimer>();
    timer.StartEvent = std::move(start);
    timer.StandTimer = std::isfinite(DefaultTime) ? DefaultTime : kFallbackDuration;
    timer.Name = Name;
    timer.EndEvent = std::move(end);
    if (DefaultRes) timer.Start(timer.StandTimer);
    return timer;
}

void ClockTimer::ResetTimer(float ClockTime) { Start(DurationFor(ClockTime)); }

float ClockTimer::DurationFor(float clockTime) const {
    if (std::isfinite(clockTime) && clockTime >= 0.0f) return clockTime;
    return std::isfinite(StandTimer) ? StandTimer : kFallbackDuration;
}

void ClockTimer::Start(float duration) {
    if (!IsActice) {
        IsActice = true;
        if (StartEvent) {
            // A copy: the action may replace StartEvent or destroy this countdown while it runs.
            const Engine::Ref<ClockTimer> self(this);
            const Action start = StartEvent;
            start();
            if (!self) return;
        }
    }
    // Set after the start action has run, so this duration replaces anything that action put into
    // Timer.
    Timer = duration;
}

void ClockTimer::Update() {
    if (!IsActice) return;
    Timer -= world().time().deltaTime;
    // Exactly zero still counts as running: 1 s at 0.5 s a frame reaches 0 on the second update
    // and ends on the third.
    if (Timer >= 0.0f) return;
    // Inactive before the end action runs, so that the action may start the countdown again.
    IsActice = false;
    if (EndEvent) {
        // Run from a copy, with no member touched afterwards, because the action may replace
        // EndEvent or destroy this countdown.
        const Action end = EndEvent;
        end();
    }
}
