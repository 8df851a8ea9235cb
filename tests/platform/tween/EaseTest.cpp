/*
 * Checks the easing curves at their ends and at points worked out by hand, and the mapping between
 * eases and their names. The loops visit the enum by number, from 0 to InOutBounce.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

namespace Engine::Testing {
namespace {

TEST(Ease, EveryNameReadsBackAsItsEase) {
    // Relies on enum values without gaps. An ease placed after InOutBounce would be left out of
    // this loop and the one below.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_EQ(ParseEase(EaseName(ease)), ease) << EaseName(ease);
    }
    EXPECT_EQ(ParseEase("OutQuad"), Ease::OutQuad);
    // Names match by exact case, and an unknown one gives an empty optional, not a default ease.
    EXPECT_FALSE(ParseEase("outquad").has_value());
    EXPECT_FALSE(ParseEase("").has_value());
}

TEST(Ease, CurvesRunFromZeroToOne) {
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        // The exponential curves stop 2^-10 short of their ends; the tween lands on its end itself.
        EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-3f) << EaseName(ease);
        // The tolerance is only just wider than 2^-10, about 0.00098.
        EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-3f) << EaseName(ease);
    }
}

TEST(Ease, KnownPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and at 0.75 the mirrored 1 - 0.125 = 0.875. OutSine
    // at a third is the sine of 30 degrees, 0.5.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutSine, 1.0f / 3.0f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease);
    // Eased values may leave the range from 0 to 1, so code using them can't take them as bounded.
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);   // pulls back first
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoots before settling
}

}  // namespace
}  // namespace Engine::Testing
