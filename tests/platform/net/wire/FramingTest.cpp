#include "platform/net/wire/Framing.h"

#include <gtest/gtest.h>

namespace Net::Wire {
namespace {

TEST(FramingTest, ABatchReadsBackAsWritten) {
    ClientBatch batch;
    batch.set_sequence(7);
    RemoteCall* call = batch.add_messages()->mutable_remote_call();
    call->set_view_id(1001);
    call->set_method("RPC_DivideTeam");
    ValueArray* teams = call->add_args()->mutable_value_array();
    teams->add_values()->mutable_int_array()->add_values(-1);
    ClientBatch read;
    ASSERT_TRUE(Decode(Encode(batch), read));
    EXPECT_EQ(read.sequence(), 7u);
    EXPECT_EQ(read.messages(0).remote_call().args(0).value_array().values(0).int_array().values(0), -1);
}

TEST(FramingTest, UnreadableBytesFailAndLeaveAnEmptyMessage) {
    ClientBatch batch;
    batch.set_sequence(3);
    const Bytes cut = {0x12, 0x05, 0x01};  // a message field longer than what follows
    EXPECT_FALSE(Decode(cut, batch));
    EXPECT_EQ(batch.sequence(), 0u);
    EXPECT_TRUE(Decode({}, batch)) << "no bytes are an empty message";
}

TEST(FramingTest, SequencesCompareAcrossTheWrap) {
    EXPECT_TRUE(IsNewerSequence(2, 1));
    EXPECT_FALSE(IsNewerSequence(1, 2));
    EXPECT_FALSE(IsNewerSequence(5, 5));
    EXPECT_TRUE(IsNewerSequence(0, 0xffffffffu));
    EXPECT_TRUE(IsNewerSequence(3, 0xfffffff0u));
    EXPECT_FALSE(IsNewerSequence(0xfffffff0u, 3));
}

TEST(FramingTest, ViewIdsNameTheirBlock) {
    EXPECT_TRUE(IsSceneViewId(1));
    EXPECT_TRUE(IsSceneViewId(kViewIdsPerActor - 1));
    EXPECT_FALSE(IsSceneViewId(0));
    EXPECT_FALSE(IsSceneViewId(kViewIdsPerActor));
    EXPECT_EQ(ViewIdOf(3, 2), 3002);
    EXPECT_EQ(ActorOfViewId(3002), 3);
    EXPECT_EQ(ActorOfViewId(5), 0);
    EXPECT_EQ(ActorOfViewId(-3002), 0);
}

TEST(FramingTest, EveryValueKindHasItsType) {
    Value value;
    EXPECT_EQ(TypeOf(value), VALUE_TYPE_NONE);
    value.set_int_value(1);
    EXPECT_EQ(TypeOf(value), VALUE_TYPE_INT);
    value.mutable_string_array();
    EXPECT_EQ(TypeOf(value), VALUE_TYPE_STRING_ARRAY);
    value.mutable_table_value();
    EXPECT_EQ(TypeOf(value), VALUE_TYPE_TABLE);
}

}  // namespace
}  // namespace Net::Wire
