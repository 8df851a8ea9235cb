// Encoding and decoding of wire messages, and the numbers every side of the protocol shares.
#pragma once

#include "platform/net/wire/BatchReader.h"
#include "platform/net/wire/protocol.pb.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Net::Wire {

inline constexpr std::uint32_t kProtocolVersion = PROTOCOL_VERSION;
inline constexpr std::int32_t kViewIdsPerActor = VIEW_IDS_PER_ACTOR;

using Bytes = std::vector<std::uint8_t>;

// The bytes of one message as Protocol Buffers writes it, e.g. a chat payload.
Bytes Encode(const google::protobuf::MessageLite& message);

// Reads `bytes` into `message`; false when they are not one valid message (message is then cleared).
bool Decode(std::span<const std::uint8_t> bytes, google::protobuf::MessageLite& message);

// A batch for one transport packet, in the layout BatchReader describes.
Bytes EncodeBatch(const ClientBatch& batch);
Bytes EncodeBatch(const ServerBatch& batch);

// Reads a batch into `batch` (cleared first); false, with what is wrong in `whyNot`, when the bytes
// are not one (the batch may then hold the messages before the fault).
bool DecodeBatch(std::span<const std::uint8_t> bytes, ClientBatch& batch, std::string& whyNot);
bool DecodeBatch(std::span<const std::uint8_t> bytes, ServerBatch& batch, std::string& whyNot);

// One entry a BatchReader found, as its message; false when its bytes are not one.
bool DecodeEntry(const BatchEntry& entry, ClientMessage& message);
bool DecodeEntry(const BatchEntry& entry, ServerMessage& message);

// Batch sequences count up from 1 and may wrap: `a` is newer than `b` when it is less than half the
// number range ahead of it.
constexpr bool IsNewerSequence(std::uint32_t a, std::uint32_t b) {
    return a != b && static_cast<std::uint32_t>(a - b) < 0x80000000u;
}

// Scene views (1 .. kViewIdsPerActor - 1) exist on every client with the scene.
constexpr bool IsSceneViewId(std::int32_t viewId) { return viewId > 0 && viewId < kViewIdsPerActor; }

// The actor whose block holds `viewId`; 0 for scene views and invalid ids.
constexpr std::int32_t ActorOfViewId(std::int32_t viewId) {
    return viewId > 0 ? viewId / kViewIdsPerActor : 0;
}

// The sender the service stamps on a relayed call or state: none (0) when it is the actor whose
// block holds the view, which SenderOf reads back.
constexpr std::int32_t StampedSender(std::int32_t actor, std::int32_t viewId) {
    return actor == ActorOfViewId(viewId) ? 0 : actor;
}
constexpr std::int32_t SenderOf(std::int32_t stamped, std::int32_t viewId) {
    return stamped != 0 ? stamped : ActorOfViewId(viewId);
}

// The n-th (1 .. kViewIdsPerActor - 1) view id of `actor`'s block.
constexpr std::int32_t ViewIdOf(std::int32_t actor, std::int32_t n) { return actor * kViewIdsPerActor + n; }

// The kind of a value, as a ValueType (the two enumerations share their numbers).
ValueType TypeOf(const Value& value);

}  // namespace Net::Wire
