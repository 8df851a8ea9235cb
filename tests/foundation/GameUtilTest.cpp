/*
 * Runs a table of human counts through the three prop kinds, which must agree on the count, then
 * checks the quota behind that count with exact float comparison.
 */
#include <gtest/gtest.h>

#include "foundation/GameUtil.h"

namespace {

struct PropCase {
    int humans;
    int props;
};

// 5 x 0.2f rounds to exactly 1.0f, so five humans get one prop of a kind, not two.
class PropCountTest : public testing::TestWithParam<PropCase> {};

TEST_P(PropCountTest, EveryKindScattersTheSameCount) {
    const PropCase c = GetParam();
    EXPECT_EQ(GameUtil::PropCount(GameUtil::CameraCoefficient, c.humans), c.props);
    EXPECT_EQ(GameUtil::PropCount(GameUtil::CandleCoefficient, c.humans), c.props);
    EXPECT_EQ(GameUtil::PropCount(GameUtil::CrossCoefficient, c.humans), c.props);
}

// The cases sit on both sides of each step: 10 x 0.2f gives 2 and stays at two props, while 11
// gives about 2.2 and is rounded up to three.
INSTANTIATE_TEST_SUITE_P(Humans, PropCountTest,
                         testing::Values(PropCase{0, 1}, PropCase{1, 1}, PropCase{4, 1}, PropCase{5, 1},
                                         PropCase{6, 2}, PropCase{10, 2}, PropCase{11, 3}, PropCase{12, 3}));

TEST(PropQuotaTest, IsComputedInSinglePrecision) {
    EXPECT_EQ(GameUtil::PropQuota(GameUtil::CameraCoefficient, 5), 1.0f);
    EXPECT_EQ(GameUtil::PropQuota(GameUtil::CameraCoefficient, 6), 6.0f * 0.2f);
    EXPECT_EQ(GameUtil::PropQuota(GameUtil::CameraCoefficient, 0), 1.0f);
}

}  // namespace
