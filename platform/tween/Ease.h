// Easing curves of the tween kit: the shape of a tween's progress from 0 to 1, by enum or by name.
#pragma once

#include <optional>
#include <string_view>

namespace Engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Eased progress for t in [0, 1]. Back and elastic curves leave [0, 1] on the way; the tween itself
// always lands on its exact end value.
float Evaluate(Ease ease, float t);

std::string_view EaseName(Ease ease);
// The ease of that name ("OutQuad", "InOutBack", ...); empty for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace Engine
