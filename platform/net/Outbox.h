// What the client will send at the next flush: its reliable messages in send order, and the
// state updates of the serialization pass, which travel apart on the unreliable channel. A flush
// puts each into as few batches as the service's packet limits allow, numbered per channel.
//
// The messages live on an arena that every flush empties. Its first block and the batch buffer are
// kept, so a steady flush allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <google/protobuf/arena.h>

#include "platform/net/transport/ClientTransport.h"
#include "platform/net/wire/Framing.h"

namespace Net {

class Outbox {
public:
    Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // A new reliable message, to be filled in by the caller; it lives until the next flush or reset.
    Wire::ClientMessage& Add();
    Wire::StateUpdate& AddState();
    bool empty() const { return reliable_.empty() && unreliable_.empty(); }

    // Sends everything queued and hands it to the network now. Nothing is kept when the transport
    // is not connected.
    void Flush(ClientTransport& transport);
    // A new connection: the queue is dropped and batches are numbered from 1 again.
    void Reset();

private:
    void SendBatches(ClientTransport& transport, const std::vector<Wire::ClientMessage*>& messages,
                     Delivery delivery, std::uint32_t& sequence);
    void Drop();

    std::vector<char> block_;
    google::protobuf::Arena arena_;
    std::vector<Wire::ClientMessage*> reliable_;
    std::vector<Wire::ClientMessage*> unreliable_;
    Wire::Bytes batch_;  // the batch being written
    std::uint32_t reliableSequence_ = 0;
    std::uint32_t unreliableSequence_ = 0;
};

}  // namespace Net
