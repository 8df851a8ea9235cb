/*
 * Maps each Ease value to its name and to a curve function of the tweeny library through one
 * constant table. Evaluate and EaseName index the table by the enum's value, while ParseEase
 * searches it by name. A new ease therefore needs its row at the same position as in the enum, and
 * a larger array size; a row out of place would give one ease another's curve and name.
 */
#include "platform/tween/Ease.h"

#include <tweeny/tweeny.h>

#include <array>

namespace Engine {

namespace {

using Curve = float (*)(float, float, float);

struct EaseEntry {
    Ease ease;
    std::string_view name;
    Curve curve;
};

// Takes a tweeny easing object just to deduce its type, whose static run<float> becomes a plain
// function pointer; the object itself goes unused.
template <class E>
constexpr Curve CurveOf(const E&) {
    return &E::template run<float>;
}

using E = tweeny::easing;

// In the order of the enum: an entry's index is its value.
const std::array<EaseEntry, 31> kEases{{
    {Ease::Linear, "Linear", CurveOf(E::linear)},
    {Ease::InSine, "InSine", CurveOf(E::sinusoidalIn)},
    {Ease::OutSine, "OutSine", CurveOf(E::sinusoidalOut)},
    {Ease::InOutSine, "InOutSine", CurveOf(E::sinusoidalInOut)},
    {Ease::InQuad, "InQuad", CurveOf(E::quadraticIn)},
    {Ease::OutQuad, "OutQuad", CurveOf(E::quadraticOut)},
    {Ease::InOutQuad, "InOutQuad", CurveOf(E::quadraticInOut)},
    {Ease::InCubic, "InCubic", CurveOf(E::cubicIn)},
    {Ease::OutCubic, "OutCubic", CurveOf(E::cubicOut)},
    {Ease::InOutCubic, "InOutCubic", CurveOf(E::cubicInOut)},
    {Ease::InQuart, "InQuart", CurveOf(E::quarticIn)},
    {Ease::OutQuart, "OutQuart", CurveOf(E::quarticOut)},
    {Ease::InOutQuart, "InOutQuart", CurveOf(E::quarticInOut)},
    {Ease::InQuint, "InQuint", CurveOf(E::quinticIn)},
    {Ease::OutQuint, "OutQuint", CurveOf(E::quinticOut)},
    {Ease::InOutQuint, "InOutQuint", CurveOf(E::quinticInOut)},
    {Ease::InExpo, "InExpo", CurveOf(E::exponentialIn)},
    {Ease::OutExpo, "OutExpo", CurveOf(E::exponentialOut)},
    {Ease::InOutExpo, "InOutExpo", CurveOf(E::exponentialInOut)},
    {Ease::InCirc, "InCirc", CurveOf(E::circularIn)},
    {Ease::OutCirc, "OutCirc", CurveOf(E::circularOut)},
    {Ease::InOutCirc, "InOutCirc", CurveOf(E::circularInOut)},
    {Ease::InBack, "InBack", CurveOf(E::backIn)},
    {Ease::OutBack, "OutBack", CurveOf(E::backOut)},
    {Ease::InOutBack, "InOutBack", CurveOf(E::backInOut)},
    {Ease::InElastic, "InElastic", CurveOf(E::elasticIn)},
    {Ease::OutElastic, "OutElastic", CurveOf(E::elasticOut)},
    {Ease::InOutElastic, "InOutElastic", CurveOf(E::elasticInOut)},
    {Ease::InBounce, "InBounce", CurveOf(E::bounceIn)},
    {Ease::OutBounce, "OutBounce", CurveOf(E::bounceOut)},
    {Ease::InOutBounce, "InOutBounce", CurveOf(E::bounceInOut)},
}};

// at() throws std::out_of_range for a value cast from outside the enum.
const EaseEntry& EntryOf(Ease ease) { return kEases.at(static_cast<std::size_t>(ease)); }

}  // namespace

// Runs the curve from 0 to 1, so its result is the progress itself: InQuad at 0.5 gives 0.25.
float Evaluate(Ease ease, float t) { return EntryOf(ease).curve(t, 0.0f, 1.0f); }

std::string_view EaseName(Ease ease) { return EntryOf(ease).name; }

std::optional<Ease> ParseEase(std::string_view name) {
    // The match is exact, case included.
    for (const EaseEntry& e : kEases)
        if (e.name == name) return e.ease;
    return std::nullopt;
}

}  // namespace Engine
