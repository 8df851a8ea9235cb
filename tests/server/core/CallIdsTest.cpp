/*
 * Plays calls by name and by number through a room of three and checks how the room numbers method
 * names. A name's first use gives it the next number, which goes to every player in a CallNamed
 * message ahead of the call itself; relayed calls then carry the number alone. The fixture builds
 * the room and one object, then empties the inboxes, so each test starts with no names numbered. A
 * test must therefore send a call by name before it can use a number.
 */
#include "tests/server/core/CoreTestBed.h"

namespace Server::Testing {
namespace {

constexpr int kCharacterOf1 = 1001;

// Starts from a call with an empty name, then clears the method and sets the number, so the
// message identifies its call by number only.
ClientMessage CallById(std::uint32_t id, CallTarget target, std::initializer_list<Value> args = {}) {
    ClientMessage m = MakeCall(kCharacterOf1, "", target, args);
    m.mutable_remote_call()->clear_method();
    m.mutable_remote_call()->set_call_id(id);
    return m;
}

class CallIdsTest : public CoreTestBed {
protected:
    // Takes settings so that a derived fixture can run the same set-up under other limits.
    explicit CallIdsTest(ServiceSettings settings = {}) : CoreTestBed(settings) {}

    void SetUp() override {
        Room(3);
        // The object must exist before calls are made on it. The tick and the clearing after it
        // keep its messages out of the inboxes, where the tests look at the first message.
        Send(1, {MakeCreateObject(kCharacterOf1)});
        Tick();
        ClearInboxes();
    }
};

TEST_F(CallIdsTest, ANewNameIsNumberedForTheWholeRoomBeforeTheCallThatBringsIt) {
    Send(2, {MakeCall(kCharacterOf1, "RPC_DealtDamage", CALL_TARGET_OTHERS, {Int(25)})});
    Tick();
    for (const PeerId peer : {1u, 2u, 3u}) {
        SCOPED_TRACE(peer);
        const auto& messages = In(peer).messages;
        ASSERT_FALSE(messages.empty());
        // The position matters as much as the content: a client that got the call first could not
        // tell what number 1 stands for. The sender gets this message too, although the call
        // itself goes only to the others.
        EXPECT_EQ(messages[0].call_named().call_id(), 1u);
        EXPECT_EQ(messages[0].call_named().method(), "RPC_DealtDamage");
    }
    EXPECT_EQ(In(2).Count(ServerMessage::kRemoteCall), 0u);
    for (const PeerId peer : {1u, 3u}) {
        const auto calls = In(peer).Of(ServerMessage::kRemoteCall);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].remote_call().call_id(), 1u);
        EXPECT_EQ(calls[0].remote_call().method(), "") << "the name travelled once, in CallNamed";
        EXPECT_EQ(calls[0].remote_call().target(), CALL_TARGET_ALL) << "no target on a relayed call";
        EXPECT_EQ(calls[0].remote_call().args(0).int_value(), 25);
    }
    ClearInboxes();

    // The same name again, by name or by number, and a second name.
    Send(3, {MakeCall(kCharacterOf1, "RPC_DealtDamage", CALL_TARGET_ALL, {Int(1)}), CallById(1, CALL_TARGET_ALL, {Int(2)}),
             MakeCall(kCharacterOf1, "RPC_LoadModel", CALL_TARGET_ALL_BUFFERED, {Text("Human_2")})});
    Tick();
    // The first two calls use a known name, so they come without an announcement whether sent by
    // name or by number. Only the second name adds a CallNamed, directly before its call.
    EXPECT_EQ(In(1).Kinds(), (std::vector{ServerMessage::kRemoteCall, ServerMessage::kRemoteCall,
                                          ServerMessage::kCallNamed, ServerMessage::kRemoteCall}));
    const auto calls = In(1).Of(ServerMessage::kRemoteCall);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].remote_call().call_id(), 1u);
    EXPECT_EQ(calls[1].remote_call().call_id(), 1u);
    EXPECT_EQ(calls[2].remote_call().call_id(), 2u);
    EXPECT_EQ(In(1).MethodOf(calls[2].remote_call()), "RPC_LoadModel");

    // A joiner has every number before the buffered call that uses one.
    Enter(4, true);
    const JoinedRoom joined = Joined(4);
    // The list is in number order starting at 1, so the entry at index 1 is number 2, the one the
    // buffered call uses.
    EXPECT_EQ(std::vector<std::string>(joined.call_names().begin(), joined.call_names().end()),
              (std::vector<std::string>{"RPC_DealtDamage", "RPC_LoadModel"}));
    ASSERT_EQ(joined.buffered_calls_size(), 1);
    EXPECT_EQ(joined.buffered_calls(0).call().call_id(), 2u);
}

TEST_F(CallIdsTest, NumbersTheRoomNeverGaveAreRefused) {
    Send(2, {MakeCall(kCharacterOf1, "RPC_DealtDamage", CALL_TARGET_OTHERS)});
    Tick();
    ClearInboxes();
    // Number 1 is valid and the name agrees with it, yet a call that carries both is refused.
    ClientMessage both = CallById(1, CALL_TARGET_OTHERS);
    both.mutable_remote_call()->set_method("RPC_DealtDamage");
    // Only number 1 has been given, so 2 is the first unknown number and 1000 is far beyond it.
    for (const ClientMessage& bad : {CallById(2, CALL_TARGET_OTHERS), CallById(1000, CALL_TARGET_OTHERS), both}) {
        Send(2, {bad});
        Tick();
        EXPECT_EQ(In(2).LastRefusal(), ERROR_MALFORMED);
        EXPECT_EQ(In(1).Count(ServerMessage::kRemoteCall), 0u);
        ClearInboxes();
    }
}

// Batches of the compact form that do not read: the sender hears why, the room hears nothing, and
// the next good call goes through.
TEST_F(CallIdsTest, AGarbledCompactCallIsRefusedAndTheNextOneRelayed) {
    Send(2, {MakeCall(kCharacterOf1, "RPC_DealtDamage", CALL_TARGET_OTHERS)});
    Tick();
    ClearInboxes();
    const Bytes good = MakeBatch({CallById(1, CALL_TARGET_ALL, {Int(25)})});
    // The cases below change bytes by position, so this stops the test if the kind is no longer at
    // index 2.
    ASSERT_EQ(good[2], Net::Wire::BatchReader::kCall);
    // Each case spoils the good batch in one place: two cut it short, one writes 127 as a length
    // that the few remaining bytes cannot fill, and one changes the kind byte.
    const std::pair<const char*, Bytes> cases[] = {
        {"cut in its view id", Bytes(good.begin(), good.begin() + 4)},
        {"cut in its arguments", Bytes(good.begin(), good.end() - 1)},
        {"a length past the batch", [&] { Bytes b = good; b[6] = 0x7F; return b; }()},
        {"a kind of its own", [&] { Bytes b = good; b[2] = 0x0F; return b; }()},
    };
    for (const auto& [name, bytes] : cases) {
        SendRaw(2, bytes);
        Tick();
        EXPECT_EQ(In(2).LastRefusal(), ERROR_MALFORMED) << name;
        EXPECT_EQ(In(1).Count(ServerMessage::kRemoteCall), 0u) << name;
        ClearInboxes();
    }
    // The untouched batch still uses number 1, so this also shows that the refusals neither closed
    // the client nor lost the room's numbering.
    SendRaw(2, good);
    Tick();
    const auto calls = In(1).Of(ServerMessage::kRemoteCall);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].remote_call().args(0).int_value(), 25);
}

class FewCallNamesTest : public CallIdsTest {
protected:
    FewCallNamesTest() : CallIdsTest(ServiceSettings{.maxCallNamesPerRoom = 1}) {}
};

TEST_F(FewCallNamesTest, NamesPastTheRoomsNumbersTravelByName) {
    Send(2, {MakeCall(kCharacterOf1, "First", CALL_TARGET_OTHERS), MakeCall(kCharacterOf1, "Second", CALL_TARGET_OTHERS)});
    Tick();
    EXPECT_EQ(In(1).Count(ServerMessage::kCallNamed), 1u);
    const auto calls = In(1).Of(ServerMessage::kRemoteCall);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].remote_call().call_id(), 1u);
    // Numbers start at 1, so 0 means the call has none and its name must be read from the method
    // field. The call is still relayed, not refused.
    EXPECT_EQ(calls[1].remote_call().call_id(), 0u);
    EXPECT_EQ(calls[1].remote_call().method(), "Second");
}

}  // namespace
}  // namespace Server::Testing
