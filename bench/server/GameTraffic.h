// The game's traffic per player, as packets ready to send: a ~50-byte character state ten times
// a second (unreliable) and two remote calls a second (reliable), each relayed to the room.
#pragma once

#include "platform/net/wire/BatchWriter.h"
#include "platform/net/wire/Framing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Server::Bench {

using namespace Net::Wire;

inline constexpr int kRoomSize = 15;
inline constexpr int kStatesPerSecond = 10;
inline constexpr int kCallsPerSecond = 2;
inline const std::string kVersion = "ZuzidUroz_V1.00";

inline std::vector<std::uint8_t> Packet(const ClientMessage& message, std::uint32_t sequence = 1) {
    ClientBatch batch;
    batch.set_sequence(sequence);
    *batch.add_messages() = message;
    return EncodeBatch(batch);
}

// A batch body without its sequence, so that each send only puts a fresh sequence in front.
class SequencedPacket {
public:
    explicit SequencedPacket(const ClientMessage& message) { BatchWriter(body_).Add(message); }

    const std::vector<std::uint8_t>& With(std::uint32_t sequence) {
        bytes_.clear();
        BatchWriter(bytes_).Start(sequence);
        bytes_.insert(bytes_.end(), body_.begin(), body_.end());
        return bytes_;
    }

private:
    std::vector<std::uint8_t> body_;
    std::vector<std::uint8_t> bytes_;
};

inline ClientMessage Hello() {
    ClientMessage m;
    m.mutable_hello()->set_protocol_version(kProtocolVersion);
    m.mutable_hello()->set_app_version(kVersion);
    m.mutable_hello()->set_nickname("bench");
    return m;
}

// The n-th room, by name, so that every player of a room can join it directly.
inline ClientMessage JoinOrCreate(int room, bool create) {
    ClientMessage m;
    const std::string name = "bench-" + std::to_string(room);
    if (create) {
        m.mutable_create_room()->set_room_name(name);
        m.mutable_create_room()->mutable_options()->set_max_players(kRoomSize);
    } else {
        m.mutable_join_room()->set_room_name(name);
    }
    return m;
}

inline ClientMessage CreateCharacter(int actor) {
    ClientMessage m;
    m.mutable_create_object()->set_view_id(ViewIdOf(actor, 1));
    m.mutable_create_object()->set_template_path("Prefabs/Character");
    return m;
}

// Character state, life points and a pose: 48 bytes as a client message.
inline ClientMessage State(int actor) {
    ClientMessage m;
    StateUpdate* state = m.mutable_state_update();
    state->set_view_id(ViewIdOf(actor, 1));
    state->add_values()->set_int_value(3);
    state->add_values()->set_int_value(100);
    FloatArray* pose = state->add_values()->mutable_float_array();
    for (float f : {12.5f, 0.0f, -7.25f, 0.0f, 0.7071f, 0.0f, 0.7071f}) {
        pose->add_values(f);
    }
    return m;
}

inline ClientMessage Call(int actor) {
    ClientMessage m;
    RemoteCall* call = m.mutable_remote_call();
    call->set_view_id(ViewIdOf(actor, 1));
    call->set_method("RPC_DealtDamage");
    call->add_args()->set_int_value(25);
    call->add_args()->set_bool_value(false);
    return m;
}

}  // namespace Server::Bench
