// Writes a batch in the layout BatchReader describes: the start, then one entry per message, a
// remote call by number or a state in the compact form and everything else whole.
#pragma once

#include "platform/net/wire/BatchReader.h"
#include "platform/net/wire/protocol.pb.h"

#include <cstdint>
#include <vector>

namespace Net::Wire {

class BatchWriter {
public:
    explicit BatchWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void Start(std::uint32_t sequence);
    void Start(std::uint32_t sequence, std::int64_t serverTimeMs);
    void Add(const ClientMessage& message);
    void Add(const ServerMessage& message);

private:
    void Varint(std::uint64_t value);
    void Whole(std::uint8_t key, const google::protobuf::MessageLite& message);
    void Call(std::uint8_t kind, std::uint32_t with, const RemoteCall& call);
    void State(std::uint8_t kind, std::uint32_t with, const StateUpdate& state);
    void Values(std::uint8_t key, const google::protobuf::RepeatedPtrField<Value>& values);

    std::vector<std::uint8_t>& out_;
};

}  // namespace Net::Wire
