/*
 * Builds the packets a player sends, one message to a batch, and reads the batches it receives.
 * The send time travels inside the message, as the second value of a state and the first argument
 * of a call, and the Count functions take it from the same positions to credit the tally, so
 * builders and readers must change together. Read also hands back what a server says about the
 * room, such as the number that Call can then use in place of the method's name.
 */
#include "bench/server/load/LoadWire.h"

#include "platform/net/PoseCode.h"

#include <google/protobuf/io/coded_stream.h>

#include <algorithm>

namespace Load {

using namespace Net::Wire;

namespace {

Bytes Batch(std::uint32_t sequence, ClientMessage message) {
    ClientBatch batch;
    batch.set_sequence(sequence);
    *batch.add_messages() = std::move(message);
    return EncodeBatch(batch);
}

std::string RoomName(int room) { return "load-" + std::to_string(room); }

// Sent in calls and compared with the names the server announces; without a match callId stays 0.
const std::string kCallName = "RPC_DealtDamage";

// A value as a field of its message, with its one-byte tag and its length.
std::uint64_t FieldBytes(std::size_t bytes) {
    // A one-byte tag holds for field numbers up to 15. A value of 5 bytes takes 1 + 1 + 5 = 7, one
    // of 200 bytes takes 1 + 2 + 200 = 203.
    return 1 + google::protobuf::io::CodedOutputStream::VarintSize64(bytes) + bytes;
}

// What the batch's entry takes beyond the values.
std::uint64_t Framing(std::size_t entryBytes, const google::protobuf::RepeatedPtrField<Value>& values) {
    // An entry of 30 bytes with values of 2 and 4 bytes has a payload of 4 + 6 = 10 and so 20
    // bytes of framing. The subtraction is unsigned, so entryBytes must belong to the entry the
    // values came from.
    std::uint64_t payload = 0;
    for (const Value& value : values) {
        payload += FieldBytes(value.ByteSizeLong());
    }
    return entryBytes - payload;
}

void Count(const StateUpdate& state, std::size_t entryBytes, std::int64_t nowUs,
           LoadSupport::LoadTally& tally, Received& out) {
    // The send time is the second value; a state too short to hold it is left out of both the
    // tally and the result.
    if (state.values_size() > 1) {
        tally.Delivered(LoadSupport::LoadKind::State, state.values(1).int_value(), nowUs,
                        Framing(entryBytes, state.values()));
        ++out.states;
    }
}

void Count(const RemoteCall& call, std::size_t entryBytes, std::int64_t nowUs, LoadSupport::LoadTally& tally,
           Received& out) {
    // A call without arguments has no send time and is not counted.
    if (call.args_size() > 0) {
        tally.Delivered(LoadSupport::LoadKind::Call, call.args(0).int_value(), nowUs,
                        Framing(entryBytes, call.args()));
        ++out.calls;
    }
}

}  // namespace

// A signed 32-bit sentUs covers about 35 minutes of microseconds.
Bytes LoadWire::State(std::uint32_t sequence, std::int32_t viewId, std::int32_t sentUs) {
    ClientMessage m;
    StateUpdate* state = m.mutable_state_update();
    state->set_view_id(viewId);
    state->add_values()->set_int_value(static_cast<std::int32_t>(sequence));
    state->add_values()->set_int_value(sentUs);
    state->add_values()->set_int_value(100);
    // The pose is the same in each state, so it adds no variation to the packet size.
    const auto pose = Net::PoseCode::Encode({12.5f, 1.0f, -7.25f}, Engine::EulerDegrees({0.0f, 90.0f, 0.0f}));
    state->add_values()->set_bytes_value(pose->data.data(), pose->size);
    return Batch(sequence, std::move(m));
}

Bytes LoadWire::Call(std::uint32_t sequence, std::int32_t viewId, std::int32_t sentUs, std::uint32_t callId) {
    ClientMessage m;
    RemoteCall* call = m.mutable_remote_call();
    call->set_view_id(viewId);
    // Zero stands for no number yet, which is free for that use because the room's numbers start
    // at 1.
    if (callId != 0) {
        call->set_call_id(callId);
    } else {
        call->set_method(kCallName);
    }
    call->add_args()->set_int_value(sentUs);
    call->add_args()->set_int_value(25);
    call->add_args()->set_bool_value(false);
    call->set_target(CALL_TARGET_OTHERS);
    return Batch(sequence, std::move(m));
}

Bytes LoadWire::Ping(std::uint32_t sequence, std::int32_t sentUs) {
    ClientMessage m;
    m.mutable_ping()->set_client_stamp(static_cast<std::uint64_t>(sentUs));
    return Batch(sequence, std::move(m));
}

Bytes LoadWire::Hello() {
    ClientMessage m;
    m.mutable_hello()->set_protocol_version(kProtocolVersion);
    m.mutable_hello()->set_app_version(kAppVersion);
    m.mutable_hello()->set_nickname("load");
    return Batch(1, std::move(m));
}

// The creator and the members must pass the same number, since the room's name is derived from it
// on both sides.
Bytes LoadWire::CreateRoom(int room) {
    ClientMessage m;
    m.mutable_create_room()->set_room_name(RoomName(room));
    m.mutable_create_room()->mutable_options()->set_max_players(kRoomSize);
    return Batch(1, std::move(m));
}

Bytes LoadWire::JoinRoom(int room) {
    ClientMessage m;
    m.mutable_join_room()->set_room_name(RoomName(room));
    return Batch(1, std::move(m));
}

Bytes LoadWire::CreateCharacter(std::int32_t viewId) {
    ClientMessage m;
    m.mutable_create_object()->set_view_id(viewId);
    m.mutable_create_object()->set_template_path("Prefabs/Character");
    return Batch(1, std::move(m));
}

Received LoadWire::Read(LoadTarget target, std::span<const std::uint8_t> bytes, std::int64_t nowUs,
                        LoadSupport::LoadTally& tally) {
    Received out;
    BatchReader reader(bytes, target == LoadTarget::Server ? BatchOf::Service : BatchOf::Client);
    BatchEntry entry;
    while (reader.Next(entry)) {
        // A relay passes on what other players sent, so its entries are client messages, and just
        // states and calls matter here.
        if (target != LoadTarget::Server) {
            ClientMessage message;
            if (!DecodeEntry(entry, message)) break;
            if (message.has_state_update()) {
                Count(message.state_update(), entry.size, nowUs, tally, out);
            } else if (message.has_remote_call()) {
                Count(message.remote_call(), entry.size, nowUs, tally, out);
            }
            continue;
        }
        ServerMessage message;
        // An entry that cannot be decoded ends the reading; what was counted before it stays
        // counted.
        if (!DecodeEntry(entry, message)) break;
        switch (message.kind_case()) {
            case ServerMessage::kStateUpdate:
                Count(message.state_update(), entry.size, nowUs, tally, out);
                break;
            case ServerMessage::kRemoteCall:
                Count(message.remote_call(), entry.size, nowUs, tally, out);
                break;
            case ServerMessage::kCallNamed:
                // Announcements of other methods are ignored.
                if (message.call_named().method() == kCallName) {
                    out.callId = message.call_named().call_id();
                }
                break;
            case ServerMessage::kJoinedRoom: {
                const JoinedRoom& joined = message.joined_room();
                out.joinedActor = joined.actor();
                // A call's number is its place in this list counted from 1: a name found at index
                // 2 gets 3. If it is absent, callId stays 0 and a later CallNamed can still supply
                // it.
                const auto named = std::find(joined.call_names().begin(), joined.call_names().end(), kCallName);
                if (named != joined.call_names().end()) {
                    out.callId = static_cast<std::uint32_t>(named - joined.call_names().begin() + 1);
                }
                break;
            }
            case ServerMessage::kRoomRequestFailed: out.roomRequestFailed = true; break;
            case ServerMessage::kHelloRefused: out.refused = true; break;
            default: break;
        }
    }
    return out;
}

}  // namespace Load
