// One client's in-memory link to the loopback service; a Net::ClientTransport like the ENet one.
// It may outlive the service object: both share the network inside.
#pragma once

#include "platform/net/transport/ClientTransport.h"
#include "server/core/ServiceTypes.h"

#include <memory>

namespace Server {

class LoopbackNetwork;

class LoopbackLink final : public Net::ClientTransport {
public:
    LoopbackLink(std::shared_ptr<LoopbackNetwork> network, PeerId id);
    ~LoopbackLink() override;
    LoopbackLink(const LoopbackLink&) = delete;
    LoopbackLink& operator=(const LoopbackLink&) = delete;

    // The link's number, by which the service's test controls name it.
    PeerId Id() const { return id_; }

    void Connect() override;
    void Disconnect() override;
    bool Send(std::span<const std::uint8_t> bytes, Net::Delivery delivery) override;
    void Flush() override {}  // a sent packet is on its way at once
    void Poll(std::vector<Net::ReceivedPacket>& received) override;
    void GiveBack(std::vector<Net::ReceivedPacket>& read) override;
    Net::TransportState State() const override;
    Net::DisconnectCause Cause() const override;

private:
    std::shared_ptr<LoopbackNetwork> network_;
    PeerId id_;
};

}  // namespace Server
