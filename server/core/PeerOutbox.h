// Everything queued for one client during a tick, sent as one reliable and one unreliable batch.
// A relayed message is encoded once, as its batch entry, and shared by every recipient; a batch is
// its start and the concatenation of those entries.
#pragma once

#include "platform/net/wire/protocol.pb.h"
#include "server/core/ServiceTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Server {

// One ServerMessage as its batch entry (see EntryPool).
using EncodedMessage = std::shared_ptr<const std::vector<std::uint8_t>>;

class PeerOutbox {
public:
    void QueueReliable(EncodedMessage message) { reliable_.push_back(std::move(message)); }
    // State of one view: a newer update queued in the same tick replaces the older one in place.
    void QueueState(std::int32_t viewId, EncodedMessage message);

    bool Empty() const { return reliable_.empty() && states_.empty(); }
    // Appends the batches (reliable first) for `peer` to `out`'s packets, in its spare buffers
    // while it has some, and empties the queues.
    void Flush(PeerId peer, std::int64_t serverTimeMs, Outbox& out);

private:
    static std::vector<std::uint8_t> WriteBatch(std::uint32_t sequence, std::int64_t serverTimeMs,
                                                const std::vector<EncodedMessage>& messages,
                                                std::vector<std::vector<std::uint8_t>>& spare);

    std::vector<EncodedMessage> reliable_;
    std::vector<EncodedMessage> states_;
    // The view of each of states_, looked through in order: a tick holds a few dozen at most, and the
    // kept vector, unlike a map's nodes, allocates nothing once it has grown.
    std::vector<std::int32_t> stateViews_;
    std::uint32_t reliableSequence_ = 0;
    std::uint32_t unreliableSequence_ = 0;
};

}  // namespace Server
