/*
 * Checks how batches of messages become bytes and come back. Encode and Decode use the plain
 * Protocol Buffers layout, EncodeBatch and DecodeBatch the compact one, and BatchReader walks the
 * compact form entry by entry. Relayed and RelayedState build the sample messages, and
 * ExpectSameMessages compares what was read with what was written. The tests at the end cover the
 * helpers for sequence numbers, view ids and value types, which read no batch.
 */
#include "platform/net/wire/Framing.h"

#include "platform/net/wire/BatchReader.h"

#include <gtest/gtest.h>

#include <string>

namespace Net::Wire {
namespace {

TEST(FramingTest, ABatchReadsBackAsWritten) {
    ClientBatch batch;
    batch.set_sequence(7);
    RemoteCall* call = batch.add_messages()->mutable_remote_call();
    call->set_view_id(1001);
    call->set_method("RPC_DivideTeam");
    ValueArray* teams = call->add_args()->mutable_value_array();
    // A negative number inside an array inside an array, so both the nesting and the sign have to
    // survive.
    teams->add_values()->mutable_int_array()->add_values(-1);
    ClientBatch read;
    // ASSERT ends the test on a failed read, since the lines below index into messages that would
    // not be there.
    ASSERT_TRUE(Decode(Encode(batch), read));
    EXPECT_EQ(read.sequence(), 7u);
    EXPECT_EQ(read.messages(0).remote_call().args(0).value_array().values(0).int_array().values(0), -1);
}

// Builds a call as the service passes it on. A sender of 0 stands for the view's owner and takes
// no byte in the batch, as the framing sizes below show. A call id of 0 means the call has no
// number, so the caller then has to set a method name.
ServerMessage Relayed(std::int32_t sender, std::int32_t viewId, std::uint32_t callId) {
    ServerMessage m;
    m.set_sender(sender);
    RemoteCall* call = m.mutable_remote_call();
    call->set_view_id(viewId);
    call->set_call_id(callId);
    call->add_args()->set_int_value(25);
    // False is also what an unset bool reads as, so the comparison by serialized bytes is what
    // notices if this argument gets lost.
    call->add_args()->set_bool_value(false);
    return m;
}

// The counterpart of Relayed for a view's state, with the same meaning of sender 0.
ServerMessage RelayedState(std::int32_t sender, std::int32_t viewId) {
    ServerMessage m;
    m.set_sender(sender);
    StateUpdate* state = m.mutable_state_update();
    state->set_view_id(viewId);
    state->add_values()->set_int_value(100);
    state->add_values()->set_bytes_value(std::string(8, 'p'));
    return m;
}

// Compares serialized bytes, so a lost, added or altered field shows up whichever kind of message
// it is in. The ASSERT on the size returns from this helper alone and keeps messages(i) inside the
// batch that was read.
template <class Batch>
void ExpectSameMessages(const Batch& read, const Batch& written) {
    ASSERT_EQ(read.messages_size(), written.messages_size());
    for (int i = 0; i < written.messages_size(); ++i)
        EXPECT_EQ(read.messages(i).SerializeAsString(), written.messages(i).SerializeAsString()) << "message " << i;
}

// Mixes entries with and without a sender, call numbers of one and two bytes, a call by name and
// whole messages in one batch, so an entry read to the wrong length also spoils those after it.
TEST(FramingTest, TheServicesBatchReadsBackAsWritten) {
    ServerBatch batch;
    batch.set_sequence(300);
    batch.set_server_time_ms(123456789);
    *batch.add_messages() = Relayed(0, 1001, 1);
    *batch.add_messages() = Relayed(12, 1001, 200);
    *batch.add_messages() = RelayedState(0, 2001);
    *batch.add_messages() = RelayedState(2, 7);
    // A call known by name only. A compact call entry numbered 0 is refused, as the table of
    // malformed batches shows, so this one has to travel in another form and still come back
    // equal.
    ServerMessage byName = Relayed(3, 1001, 0);
    byName.mutable_remote_call()->set_method("RPC_LoadModel");
    *batch.add_messages() = byName;
    batch.add_messages()->mutable_call_named()->set_call_id(2);
    batch.add_messages()->mutable_welcome()->set_tick_rate(20);
    ServerBatch read;
    std::string whyNot;
    ASSERT_TRUE(DecodeBatch(EncodeBatch(batch), read, whyNot)) << whyNot;
    EXPECT_EQ(read.sequence(), 300u);
    EXPECT_EQ(read.server_time_ms(), 123456789);
    ExpectSameMessages(read, batch);
}

TEST(FramingTest, AClientsBatchReadsBackAsWritten) {
    ClientBatch batch;
    batch.set_sequence(9);
    // The target is part of what a client's call entry must carry, so these four values each get a
    // call of their own.
    for (CallTarget target : {CALL_TARGET_ALL, CALL_TARGET_OTHERS, CALL_TARGET_ALL_BUFFERED, CALL_TARGET_MASTER_CLIENT}) {
        RemoteCall& call = *batch.add_messages()->mutable_remote_call();
        // The assignment replaces the whole call, target included, so set_target has to come after
        // it.
        call = Relayed(0, 1001, 4).remote_call();
        call.set_target(target);
    }
    RemoteCall& byName = *batch.add_messages()->mutable_remote_call();
    byName.set_view_id(1001);
    byName.set_method("RPC_DivideTeam");
    byName.set_target(CALL_TARGET_OTHERS);
    *batch.add_messages()->mutable_state_update() = RelayedState(0, 1001).state_update();
    batch.add_messages()->mutable_hello()->set_app_version("ZuzidUroz_V1.00");
    ClientBatch read;
    std::string whyNot;
    ASSERT_TRUE(DecodeBatch(EncodeBatch(batch), read, whyNot)) << whyNot;
    EXPECT_EQ(read.sequence(), 9u);
    ExpectSameMessages(read, batch);
}

// What an entry takes beyond its values: the kind, the sender, the view id, the call's number and
// the length.
TEST(FramingTest, ARelayedCallOrStateTakesAFewBytesBeyondItsValues) {
    // The sizes follow from numbers that hold 7 bits a byte. View id 1001 takes two bytes, so a
    // call from the owner costs 1 kind + 2 view id + 1 number + 1 length = 5, and a named sender
    // adds one. For view 5 and call 200 it is 1 + 1 + 1 + 2 + 1 = 6.
    const struct {
        const char* name;
        ServerMessage message;
        std::size_t framing;
    } cases[] = {
        {"call from the view's owner", Relayed(0, 1001, 1), 5},
        {"call from another player", Relayed(12, 1001, 1), 6},
        {"call numbered past 127 to a scene view", Relayed(3, 5, 200), 6},
        {"state from the view's owner", RelayedState(0, 14001), 4},
        {"state of a scene view from the master", RelayedState(2, 7), 4},
    };
    for (const auto& c : cases) {
        ServerBatch batch;
        *batch.add_messages() = c.message;
        const Bytes bytes = EncodeBatch(batch);
        BatchReader reader(bytes, BatchOf::Service);
        BatchEntry entry;
        ASSERT_TRUE(reader.Next(entry)) << c.name;
        // An entry of kind Message would mean the call or state was sent whole, not in its compact
        // form.
        EXPECT_NE(entry.kind, EntryKind::Message) << c.name;
        EXPECT_EQ(entry.size - entry.payload.size(), c.framing) << c.name;
        // Next returns false at the plain end of the batch too, so the empty error() is what shows
        // that the end was reached without a complaint.
        EXPECT_FALSE(reader.Next(entry)) << c.name;
        EXPECT_EQ(reader.error(), "") << c.name;
    }
}

// A batch of whole messages is laid out as protocol 2's Protocol Buffers batches were, so that a
// client or service of that version reads the Hello and its refusal.
TEST(FramingTest, ABatchOfWholeMessagesReadsAsTheOlderProtocolsBatch) {
    // The two halves cross the codings over: the Hello is written by Encode and read by
    // DecodeBatch, the refusal is written by EncodeBatch and read by Decode.
    ClientBatch hello;
    hello.set_sequence(1);
    hello.add_messages()->mutable_hello()->set_protocol_version(2);
    ClientBatch read;
    std::string whyNot;
    ASSERT_TRUE(DecodeBatch(Encode(hello), read, whyNot)) << whyNot;
    ExpectSameMessages(read, hello);

    ServerBatch refusal;
    refusal.set_sequence(1);
    refusal.set_server_time_ms(5000);
    refusal.add_messages()->mutable_hello_refused()->set_code(ERROR_PROTOCOL_MISMATCH);
    ServerBatch old;
    ASSERT_TRUE(Decode(EncodeBatch(refusal), old));
    EXPECT_EQ(old.server_time_ms(), 5000);
    ExpectSameMessages(old, refusal);
}

TEST(FramingTest, MalformedBatchesAreRefusedWithWhatIsWrong) {
    constexpr std::uint8_t kCall = BatchReader::kCall;
    constexpr std::uint8_t kState = BatchReader::kState;
    // Apart from the one cut inside its sequence and the one with an overlong number, the rows
    // start with a readable two-byte sequence, so the fault lies in what follows. That is why the
    // unknown kind 7 is reported at byte 2, counted from 0.
    const struct {
        const char* name;
        BatchOf of;
        Bytes bytes;
        const char* why;
    } cases[] = {
        {"cut in the sequence", BatchOf::Client, {0x08, 0x81}, "ends inside its sequence"},
        {"cut in the service's time", BatchOf::Service, {0x08, 0x01, 0x10}, "ends inside its server time"},
        {"cut in the view id", BatchOf::Client, {0x08, 0x01, kCall, 0xE9}, "ends inside its view id"},
        {"cut before the call id", BatchOf::Client, {0x08, 0x01, kCall, 0xE9, 0x07}, "ends inside its call id"},
        {"cut before the sender", BatchOf::Service, {0x08, 0x01, BatchReader::kCallWith}, "sender or target"},
        {"cut before the length", BatchOf::Service, {0x08, 0x01, kState, 0x05}, "ends inside its length"},
        {"a length past the batch", BatchOf::Client, {0x08, 0x01, kCall, 0xE9, 0x07, 0x01, 0x05, 0x08},
         "an entry of 5 bytes where 1 are left"},
        {"a length of 4 GiB", BatchOf::Service, {0x08, 0x01, kState, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},
         "an entry of 4294967295 bytes"},
        {"a length past 32 bits", BatchOf::Client, {0x08, 0x01, kState, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F},
         "length 8589934591 out of range"},
        {"a number of eleven bytes", BatchOf::Client,
         {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, "longer than ten bytes"},
        {"a view id past 31 bits", BatchOf::Client, {0x08, 0x01, kState, 0x80, 0x80, 0x80, 0x80, 0x08, 0x00},
         "view id 2147483648 out of range"},
        {"a call numbered 0", BatchOf::Client, {0x08, 0x01, kCall, 0xE9, 0x07, 0x00, 0x00}, "a call numbered 0"},
        {"an unknown kind", BatchOf::Client, {0x08, 0x01, 0x07, 0x00}, "unknown entry kind 7 at byte 2"},
        {"a state with a sender from a client", BatchOf::Client, {0x08, 0x01, BatchReader::kStateFrom, 0x01, 0x05, 0x00},
         "unknown entry kind 38"},
        {"the service's message key from a client", BatchOf::Client, {0x08, 0x01, 0x1A, 0x00}, "unknown entry kind 26"},
        {"garbled arguments", BatchOf::Client, {0x08, 0x01, kCall, 0xE9, 0x07, 0x01, 0x02, 0x1A, 0x05},
         "unreadable message at byte 2"},
        {"arguments that name another view", BatchOf::Service, {0x08, 0x01, kCall, 0xE9, 0x07, 0x01, 0x02, 0x08, 0x05},
         "unreadable message"},
        {"a garbled whole message", BatchOf::Service, {0x08, 0x01, 0x1A, 0x02, 0xFF, 0xFF}, "unreadable message"},
    };
    for (const auto& c : cases) {
        std::string whyNot;
        bool read = false;
        // The direction picks the batch type, and with it the kinds that are allowed: the
        // service's message key is an unknown kind when a client sends it.
        if (c.of == BatchOf::Client) {
            ClientBatch batch;
            read = DecodeBatch(c.bytes, batch, whyNot);
        } else {
            ServerBatch batch;
            read = DecodeBatch(c.bytes, batch, whyNot);
        }
        EXPECT_FALSE(read) << c.name;
        // The expected text only has to occur within the message, but a batch refused for a
        // different reason still fails here.
        EXPECT_NE(whyNot.find(c.why), std::string::npos) << c.name << ": " << whyNot;
    }
}

TEST(FramingTest, UnreadableBytesFailAndLeaveAnEmptyMessage) {
    ClientBatch batch;
    batch.set_sequence(3);
    const Bytes cut = {0x12, 0x05, 0x01};  // a message field longer than what follows
    EXPECT_FALSE(Decode(cut, batch));
    // The sequence of 3 set above must be gone: a failed read leaves nothing of the old content
    // behind.
    EXPECT_EQ(batch.sequence(), 0u);
    EXPECT_TRUE(Decode({}, batch)) << "no bytes are an empty message";
}

// The distance is taken modulo 2^32: from 0xfffffff0 to 3 it is 19 steps forward, so 3 is the
// newer one although it is the smaller number. Equal sequences are not newer.
TEST(FramingTest, SequencesCompareAcrossTheWrap) {
    EXPECT_TRUE(IsNewerSequence(2, 1));
    EXPECT_FALSE(IsNewerSequence(1, 2));
    EXPECT_FALSE(IsNewerSequence(5, 5));
    EXPECT_TRUE(IsNewerSequence(0, 0xffffffffu));
    EXPECT_TRUE(IsNewerSequence(3, 0xfffffff0u));
    EXPECT_FALSE(IsNewerSequence(0xfffffff0u, 3));
}

// An actor's ids form a block of kViewIdsPerActor, so actor 3's second id is 3 * 1000 + 2 = 3002.
// The block below the first actor's belongs to the scene, except for 0, which names no view. Scene
// and negative ids give actor 0.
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
    // One Value is reused throughout: setting another kind replaces the one before, and TypeOf
    // must follow the latest.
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
