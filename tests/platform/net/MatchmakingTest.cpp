#include <gtest/gtest.h>

#include "tests/support/ClientWorlds.h"

namespace {

using TestSupport::ClientWorlds;

TEST(Matchmaking, TwoClientsMeet) {
    ClientWorlds worlds({.clients = 2});
    ASSERT_TRUE(worlds.JoinOneRoom());
    EXPECT_EQ(worlds.client(0).CurrentRoom()->playerCount(), 2);
    EXPECT_TRUE(worlds.client(0).IsMasterClient());
    EXPECT_FALSE(worlds.client(1).IsMasterClient());
}

}  // namespace
