#include "server/core/PeerOutbox.h"

#include <algorithm>

namespace Server {

namespace {

// Field keys of ServerBatch: (field number << 3) | wire type.
constexpr std::uint8_t kSequenceKey = (1 << 3) | 0;
constexpr std::uint8_t kServerTimeKey = (2 << 3) | 0;
constexpr std::uint8_t kMessageKey = (3 << 3) | 2;

void WriteVarint(std::uint64_t value, std::vector<std::uint8_t>& out) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

EncodedMessage PeerOutbox::Encode(const Net::Wire::ServerMessage& message) {
    return std::make_shared<const std::string>(message.SerializeAsString());
}

void PeerOutbox::QueueState(std::int32_t viewId, EncodedMessage message) {
    const auto slot = std::find(stateViews_.begin(), stateViews_.end(), viewId);
    if (slot == stateViews_.end()) {
        stateViews_.push_back(viewId);
        states_.push_back(std::move(message));
    } else {
        states_[static_cast<std::size_t>(slot - stateViews_.begin())] = std::move(message);
    }
}

void PeerOutbox::Flush(PeerId peer, std::int64_t serverTimeMs, std::vector<OutgoingPacket>& out) {
    if (!reliable_.empty()) {
        out.push_back({peer, Channel::Reliable, WriteBatch(++reliableSequence_, serverTimeMs, reliable_)});
        reliable_.clear();
    }
    if (!states_.empty()) {
        out.push_back({peer, Channel::Unreliable, WriteBatch(++unreliableSequence_, serverTimeMs, states_)});
        states_.clear();
        stateViews_.clear();
    }
}

std::vector<std::uint8_t> PeerOutbox::WriteBatch(std::uint32_t sequence, std::int64_t serverTimeMs,
                                                 const std::vector<EncodedMessage>& messages) const {
    std::size_t size = 24;
    for (const EncodedMessage& message : messages) {
        size += message->size() + 6;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(size);
    bytes.push_back(kSequenceKey);
    WriteVarint(sequence, bytes);
    bytes.push_back(kServerTimeKey);
    WriteVarint(static_cast<std::uint64_t>(serverTimeMs), bytes);
    for (const EncodedMessage& message : messages) {
        bytes.push_back(kMessageKey);
        WriteVarint(message->size(), bytes);
        bytes.insert(bytes.end(), message->begin(), message->end());
    }
    return bytes;
}

}  // namespace Server
