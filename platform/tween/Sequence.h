// Sequence: a handle to a timeline of tweens and callbacks that plays as one tween. Build it right
// after creating it, before its first frame: a tween joins only before it has advanced itself and
// belongs to one sequence at most; a sequence that has advanced, or sits inside another, takes no more.
//
//   Sequence s = tweens.CreateSequence();
//   s.Append(tweens.MoveLocalZ(fist, 1.2f, {.duration = 0.4f, .relative = true}))
//       .AppendInterval(0.1f)
//       .AppendCallback([] { ... })
//       .Join(tweens.To(alpha, 0.0f, {.duration = 0.2f}));
#pragma once

#include <functional>

#include "platform/tween/Tween.h"

namespace Engine {

class Sequence : public Tween {
public:
    Sequence() = default;

    // At the end of everything placed so far.
    Sequence& Append(const Tween& tween);
    // At the start of the item placed last.
    Sequence& Join(const Tween& tween);
    // At `at` seconds from the sequence's start; the sequence grows to hold it.
    Sequence& Insert(float at, const Tween& tween);
    // Lengthens the sequence by a wait.
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);

    // Seconds from the sequence's start (after its own delay) to its end.
    float duration() const;

private:
    friend class TweenManager;
    using Tween::Tween;
};

}  // namespace Engine
