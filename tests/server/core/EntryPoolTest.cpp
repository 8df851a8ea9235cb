/*
 * Checks that the pool writes over an encoded entry only after the last handle to it is gone, by
 * comparing addresses and bytes.
 */
#include "server/core/EntryPool.h"

#include <gtest/gtest.h>

namespace Server::Testing {
namespace {

Net::Wire::ServerMessage Pong(std::uint64_t stamp) {
    Net::Wire::ServerMessage message;
    message.mutable_pong()->set_client_stamp(stamp);
    return message;
}

TEST(EntryPoolTest, AnEntryIsWrittenAgainOnlyWhenNoQueueHoldsIt) {
    EntryPool pool;
    EncodedMessage first = pool.Encode(Pong(1));
    // A copy of the bytes, not another handle, so it neither keeps the entry in use nor changes
    // with it.
    const std::vector<std::uint8_t> firstBytes = *first;
    const EncodedMessage second = pool.Encode(Pong(2));
    EXPECT_NE(first.get(), second.get()) << "a queued entry must not be written over";
    EXPECT_EQ(*first, firstBytes);

    const auto* freed = first.get();
    first.reset();
    const EncodedMessage third = pool.Encode(Pong(3));
    EXPECT_EQ(third.get(), freed) << "the let-go entry is written again";
    EXPECT_EQ(*second, *pool.Encode(Pong(2))) << "the same message gives the same entry";
}

}  // namespace
}  // namespace Server::Testing
