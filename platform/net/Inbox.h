// What arrived from the service and waits for delivery, in arrival order. Unreliable batches older
// than one already taken are dropped, and of several state updates for one view in a batch only the
// last is kept: for state, only the newest counts.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/net/transport/ClientTransport.h"
#include "platform/net/wire/Framing.h"

namespace Net {

class Inbox {
public:
    // False when the packet is not a readable batch (it is then dropped).
    bool Receive(const ReceivedPacket& packet);
    bool empty() const { return queue_.empty(); }
    Wire::ServerMessage Pop();
    // Puts messages in front of everything waiting, keeping their order.
    void PushFront(std::vector<Wire::ServerMessage> messages);
    // A new connection: nothing waits and batches are numbered afresh.
    void Reset();

private:
    void KeepNewestStates(Wire::ServerBatch& batch);

    std::deque<Wire::ServerMessage> queue_;
    std::uint32_t lastUnreliable_ = 0;
    std::vector<std::int32_t> seen_;  // KeepNewestStates' views, sorted; kept for their room
    std::vector<bool> keep_;
};

}  // namespace Net
