/*
 * Fills a table of numbered method names, offers it one repeat and six entries it must refuse,
 * then clears it and starts again from 1.
 */
#include <gtest/gtest.h>

#include "platform/net/CallIds.h"

namespace {

using Net::CallIds;

// The service numbers names from 1 in order; a client takes only its next number.
TEST(CallIdsTest, OnlyTheServicesNextNumberIsTaken) {
    CallIds ids;
    EXPECT_TRUE(ids.Name(1, "RPC_DealtDamage"));
    EXPECT_TRUE(ids.Name(2, "RPC_LoadModel"));
    // The rows share one table whose next free number is 3. A refused row must leave that
    // unchanged, or the rows after it would test something else.
    const struct {
        const char* what;
        std::uint32_t id;
        const char* method;
        bool taken;
    } cases[] = {
        {"a repeat", 1, "RPC_DealtDamage", true},
        {"a known number for another name", 2, "RPC_Other", false},
        {"zero", 0, "RPC_Other", false},
        {"a gap", 4, "RPC_Other", false},
        {"a number far past the table", 4'000'000'000u, "RPC_Other", false},
        {"a known name under a new number", 3, "RPC_LoadModel", false},
        {"an empty name", 3, "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ids.Name(c.id, c.method), c.taken) << c.what;
    EXPECT_EQ(ids.IdOf("RPC_LoadModel"), 2u);
    // Zero stands for an unknown name, so it cannot be a valid number.
    EXPECT_EQ(ids.IdOf("RPC_Other"), 0u);
    ASSERT_NE(ids.NameOf(1), nullptr);
    EXPECT_EQ(*ids.NameOf(1), "RPC_DealtDamage");
    EXPECT_EQ(ids.NameOf(3), nullptr);
    EXPECT_EQ(ids.NameOf(0), nullptr);

    ids.Clear();  // another room
    EXPECT_EQ(ids.IdOf("RPC_DealtDamage"), 0u);
    EXPECT_TRUE(ids.Name(1, "RPC_Other"));
}

}  // namespace
