// The entries of one batch as they lie in its bytes: what a batch is read with, and what the load
// tool measures a message's framing by.
//
// A batch begins as the Protocol Buffers message it was in protocol 2 (its sequence, and the
// service's time, each behind its field key) and goes on with its entries. An entry is a kind byte
// and what that kind holds:
//   message     a whole ClientMessage or ServerMessage: length, bytes (the key of the batch's
//               `messages` field, so a batch of whole messages, such as a Hello and its answer, reads
//               the same in both protocols and a peer of the other version is told so)
//   call        view id, call id, length, the call's arguments (RemoteCall.args fields)
//   call with   as call, with one more number in front: the sender (from the service) or the target
//               (from a client)
//   state       view id, length, the state's values (StateUpdate.values fields)
//   state from  as state, with the sender in front (from the service only)
// Numbers are varints; the compact kinds are bytes no Protocol Buffers encoder writes (wire types
// 6 and 7), so a reader of protocol 2 refuses them rather than misreading them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Net::Wire {

// Whose batch: a client's, read by the service, or the service's, read by a client.
enum class BatchOf : std::uint8_t { Client, Service };

enum class EntryKind : std::uint8_t { Message, Call, State };

struct BatchEntry {
    EntryKind kind = EntryKind::Message;
    bool hasWith = false;
    std::uint32_t with = 0;  // the sender or the target, when hasWith
    std::int32_t viewId = 0;
    std::uint32_t callId = 0;
    std::span<const std::uint8_t> payload;  // the message, or the call's arguments, or the state's values
    std::size_t size = 0;                   // the whole entry, kind byte and header included
};

class BatchReader {
public:
    static constexpr std::uint8_t kSequenceKey = (1 << 3) | 0;
    static constexpr std::uint8_t kServerTimeKey = (2 << 3) | 0;  // service batches only
    static constexpr std::uint8_t kClientMessageKey = (2 << 3) | 2;
    static constexpr std::uint8_t kServiceMessageKey = (3 << 3) | 2;
    static constexpr std::uint8_t kCall = (1 << 3) | 6;
    static constexpr std::uint8_t kCallWith = (2 << 3) | 6;
    static constexpr std::uint8_t kState = (3 << 3) | 6;
    static constexpr std::uint8_t kStateFrom = (4 << 3) | 6;

    BatchReader(std::span<const std::uint8_t> bytes, BatchOf of);

    std::uint32_t sequence() const { return sequence_; }
    std::int64_t serverTimeMs() const { return serverTimeMs_; }
    // The next entry; false at the end of the batch or at a fault, which error() then names.
    bool Next(BatchEntry& entry);
    // Empty while the bytes read are sound.
    const std::string& error() const { return error_; }
    // How far the reading has come, in bytes.
    std::size_t Offset() const { return at_; }

private:
    bool ReadVarint(std::uint64_t& value, std::uint64_t max, const char* what);
    bool ReadNumber(std::uint32_t& value, std::uint32_t max, const char* what);
    bool ReadPayload(BatchEntry& entry);
    bool Fail(std::string why);

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    BatchOf of_;
    std::uint32_t sequence_ = 0;
    std::int64_t serverTimeMs_ = 0;
    std::string error_;
};

}  // namespace Net::Wire
