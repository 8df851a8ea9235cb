#include "server/enet/LoadCap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Server {
namespace {

TEST(LoadCapTest, TakesWhatTheCoreHoldsAtTheBusyShare) {
    const struct {
        std::size_t playing;
        std::size_t lobby;
        double percent;
        double busyPercent;
        std::size_t cap;
    } cases[] = {
        {900, 0, 40.0, 85.0, 1311},     // room for far more: a good part of it at once
        {900, 0, 80.0, 85.0, 927},      // room for a few more
        {900, 0, 85.0, 85.0, 900},      // at the line
        {900, 0, 90.0, 85.0, 874},      // past it: those on their way in are too many already
        {100, 150, 20.0, 70.0, 337},    // the lobby's browsers come on top of what the players leave room for
        {99, 2000, 40.0, 85.0, SIZE_MAX},  // a full lobby beside too few players to judge by
        {99, 0, 40.0, 85.0, SIZE_MAX},  // too few to judge by
        {900, 0, 0.0, 85.0, SIZE_MAX},  // nothing measured yet
        {100, 0, 1e-300, 85.0, SIZE_MAX},  // a projection past any count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadCap::For(c.playing, c.lobby, c.percent, c.busyPercent), c.cap)
            << c.playing << " playing, " << c.lobby << " in the lobby, at " << c.percent << " %";
    }
}

}  // namespace
}  // namespace Server
