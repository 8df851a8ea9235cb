#include "server/enet/LoadCap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Server {
namespace {

TEST(LoadCapTest, TakesWhatTheCoreHoldsAtTheBusyShare) {
    const struct {
        std::size_t peers;
        double percent;
        double busyPercent;
        std::size_t cap;
    } cases[] = {
        {900, 40.0, 85.0, 990},     // room for far more: a tenth more at a time
        {900, 80.0, 85.0, 956},     // room for a few more
        {900, 85.0, 85.0, 900},     // at the line
        {900, 90.0, 85.0, 900},     // past it: no fewer than it holds (the busy rule decides)
        {99, 40.0, 85.0, SIZE_MAX}, // too few to judge by
        {900, 0.0, 85.0, SIZE_MAX}, // nothing measured yet
        {100, 1e-20, 85.0, 110},  // a projection past any count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadCap::For(c.peers, c.percent, c.busyPercent), c.cap)
            << c.peers << " peers at " << c.percent << " %";
    }
}

}  // namespace
}  // namespace Server
