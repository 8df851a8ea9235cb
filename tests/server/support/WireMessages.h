// Builders of client messages and readers of server batches for the room service's tests.
#pragma once

#include "platform/net/wire/Framing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Server::Testing {

using namespace Net::Wire;

inline const std::string kGameVersion = "ZuzidUroz_V1.00";

inline Value Int(int value) {
    Value v;
    v.set_int_value(value);
    return v;
}

inline Value Text(std::string text) {
    Value v;
    v.set_string_value(std::move(text));
    return v;
}

inline Value Flag(bool flag) {
    Value v;
    v.set_bool_value(flag);
    return v;
}

inline PropertyTable Table(std::initializer_list<std::pair<std::string, Value>> entries) {
    PropertyTable table;
    for (const auto& [key, value] : entries) {
        Property* entry = table.add_entries();
        entry->set_key(key);
        *entry->mutable_value() = value;
    }
    return table;
}

inline ClientMessage MakeHello(const std::string& version = kGameVersion, const std::string& nickname = "") {
    ClientMessage m;
    m.mutable_hello()->set_protocol_version(kProtocolVersion);
    m.mutable_hello()->set_app_version(version);
    m.mutable_hello()->set_nickname(nickname);
    return m;
}

// The options the game's lobby uses: "a" = mode, lobby-visible, and the master client's keys (the
// mode among them).
inline RoomOptions GameRoomOptions(int mode = 0, int maxPlayers = 15) {
    RoomOptions options;
    options.set_max_players(maxPlayers);
    *options.mutable_properties() = Table({{"a", Int(mode)}});
    options.add_lobby_keys("a");
    for (const char* key : {"a", "b1", "b12", "b2", "b3", "b4", "b5"}) {
        MasterKey* rule = options.add_master_keys();
        rule->set_key(key);
        rule->set_type(VALUE_TYPE_INT);
    }
    return options;
}

inline ClientMessage MakeCreateRoom(const RoomOptions& options = GameRoomOptions(),
                                    const std::string& name = "") {
    ClientMessage m;
    m.mutable_create_room()->set_room_name(name);
    *m.mutable_create_room()->mutable_options() = options;
    return m;
}

inline ClientMessage MakeJoinRandom(const PropertyTable& expected = Table({{"a", Int(0)}}),
                                    int maxPlayers = 0) {
    ClientMessage m;
    *m.mutable_join_random_room()->mutable_expected_properties() = expected;
    m.mutable_join_random_room()->set_expected_max_players(maxPlayers);
    return m;
}

inline ClientMessage MakeJoinRoom(const std::string& name) {
    ClientMessage m;
    m.mutable_join_room()->set_room_name(name);
    return m;
}

inline ClientMessage MakeLeaveRoom() {
    ClientMessage m;
    m.mutable_leave_room();
    return m;
}

inline ClientMessage MakeSetRoomProperties(const PropertyTable& table) {
    ClientMessage m;
    *m.mutable_set_room_properties()->mutable_properties() = table;
    return m;
}

inline ClientMessage MakeSetPlayerProperties(const PropertyTable& table, int actor = 0) {
    ClientMessage m;
    m.mutable_set_player_properties()->set_actor(actor);
    *m.mutable_set_player_properties()->mutable_properties() = table;
    return m;
}

inline ClientMessage MakeChangeMaster(int actor) {
    ClientMessage m;
    m.mutable_change_master()->set_actor(actor);
    return m;
}

inline ClientMessage MakeSetRoomFlags(bool open) {
    ClientMessage m;
    m.mutable_set_room_flags()->set_open(open);
    return m;
}

inline ClientMessage MakeCreateObject(int viewId, const std::string& path = "Prefabs/Character",
                                      bool roomOwned = false) {
    ClientMessage m;
    m.mutable_create_object()->set_view_id(viewId);
    m.mutable_create_object()->set_template_path(path);
    m.mutable_create_object()->set_room_owned(roomOwned);
    return m;
}

inline ClientMessage MakeDestroyObject(int viewId) {
    ClientMessage m;
    m.mutable_destroy_object()->set_view_id(viewId);
    return m;
}

inline ClientMessage MakeCall(int viewId, const std::string& method, CallTarget target = CALL_TARGET_ALL,
                              std::initializer_list<Value> args = {}) {
    ClientMessage m;
    RemoteCall* call = m.mutable_remote_call();
    call->set_view_id(viewId);
    call->set_method(method);
    call->set_target(target);
    for (const Value& arg : args) {
        *call->add_args() = arg;
    }
    return m;
}

inline ClientMessage MakeState(int viewId, std::initializer_list<Value> values) {
    ClientMessage m;
    m.mutable_state_update()->set_view_id(viewId);
    for (const Value& value : values) {
        *m.mutable_state_update()->add_values() = value;
    }
    return m;
}

inline ClientMessage MakePing(std::uint64_t stamp) {
    ClientMessage m;
    m.mutable_ping()->set_client_stamp(stamp);
    return m;
}

inline Bytes MakeBatch(const std::vector<ClientMessage>& messages, std::uint32_t sequence = 1) {
    ClientBatch batch;
    batch.set_sequence(sequence);
    for (const ClientMessage& message : messages) {
        *batch.add_messages() = message;
    }
    return EncodeBatch(batch);
}

// What one client has heard, in order, and helpers to pick messages out of it.
struct Inbox {
    std::vector<ServerMessage> messages;
    std::map<std::uint32_t, std::string> callNames;  // the room's call ids, kept past Clear

    void Read(const std::vector<std::uint8_t>& packet) {
        ServerBatch batch;
        std::string whyNot;
        ASSERT_TRUE(DecodeBatch(packet, batch, whyNot)) << "the service sent an unreadable batch: " << whyNot;
        for (ServerMessage& message : *batch.mutable_messages()) {
            if (message.has_call_named()) {
                callNames[message.call_named().call_id()] = message.call_named().method();
            }
            if (message.has_joined_room()) {
                callNames.clear();
                std::uint32_t id = 0;
                for (const std::string& name : message.joined_room().call_names()) {
                    callNames[++id] = name;
                }
            }
            messages.push_back(std::move(message));
        }
    }

    // The method a relayed call names, by its number or its name.
    std::string MethodOf(const RemoteCall& call) const {
        const auto found = callNames.find(call.call_id());
        return call.call_id() == 0 ? call.method() : found != callNames.end() ? found->second : "?";
    }

    std::vector<ServerMessage> Of(ServerMessage::KindCase kind) const {
        std::vector<ServerMessage> found;
        for (const ServerMessage& message : messages) {
            if (message.kind_case() == kind) {
                found.push_back(message);
            }
        }
        return found;
    }

    std::size_t Count(ServerMessage::KindCase kind) const { return Of(kind).size(); }

    // The last refusal's code, or ERROR_NONE.
    ErrorCode LastRefusal() const {
        const auto refused = Of(ServerMessage::kRefused);
        return refused.empty() ? ERROR_NONE : refused.back().refused().code();
    }

    std::vector<ServerMessage::KindCase> Kinds() const {
        std::vector<ServerMessage::KindCase> kinds;
        for (const ServerMessage& message : messages) {
            kinds.push_back(message.kind_case());
        }
        return kinds;
    }

    void Clear() { messages.clear(); }
};

}  // namespace Server::Testing
