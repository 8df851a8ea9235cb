// A test client over any Net::ClientTransport (loopback link or ENet): sends batches of client
// messages and reads everything that arrives into an inbox.
#pragma once

#include "platform/net/transport/ClientTransport.h"
#include "tests/server/support/WireMessages.h"

#include <memory>

namespace Server::Testing {

class TransportTestClient {
public:
    explicit TransportTestClient(std::unique_ptr<Net::ClientTransport> transport)
        : transport_(std::move(transport)) {}

    Net::ClientTransport& Transport() { return *transport_; }
    Net::TransportState State() const { return transport_->State(); }

    bool Send(const std::vector<ClientMessage>& messages, Net::Delivery delivery = Net::Delivery::Reliable) {
        std::uint32_t& sequence =
            delivery == Net::Delivery::Reliable ? reliableSequence_ : unreliableSequence_;
        const bool sent = transport_->Send(MakeBatch(messages, ++sequence), delivery);
        transport_->Flush();
        return sent;
    }

    // Reads what arrived; returns how many packets that was.
    std::size_t Poll() {
        std::vector<Net::ReceivedPacket> packets;
        transport_->Poll(packets);
        for (const Net::ReceivedPacket& packet : packets) {
            inbox.Read(packet.bytes);
        }
        return packets.size();
    }

    Inbox inbox;

private:
    std::unique_ptr<Net::ClientTransport> transport_;
    std::uint32_t reliableSequence_ = 0;
    std::uint32_t unreliableSequence_ = 0;
};

}  // namespace Server::Testing
