// A client's link that keeps what crosses it, read back as wire messages: every message the client
// sends to the service, and every remote call the service relays to it.
//
//   std::vector<WireRecorder::Call> relayed;  std::vector<Net::Wire::ClientMessage> sent;
//   worlds.client(1).SetTransport(std::make_unique<WireRecorder>(worlds.loopback().CreateLink(), sent, relayed));
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/CallIds.h"
#include "platform/net/transport/ClientTransport.h"
#include "platform/net/wire/Framing.h"

class WireRecorder final : public Net::ClientTransport {
public:
    struct Call {
        std::int32_t sender;  // as the service stamped it (read back where it left it out)
        std::string method;   // read from the room's call ids
        Net::Wire::RemoteCall call;
    };

    WireRecorder(std::unique_ptr<Net::ClientTransport> link, std::vector<Net::Wire::ClientMessage>& sent,
                 std::vector<Call>& relayed)
        : link_(std::move(link)), sent_(&sent), relayed_(&relayed) {}

    void Connect() override { link_->Connect(); }
    void Disconnect() override { link_->Disconnect(); }
    bool Send(std::span<const std::uint8_t> bytes, Net::Delivery delivery) override;
    void Flush() override { link_->Flush(); }
    void Poll(std::vector<Net::ReceivedPacket>& received) override;
    Net::TransportState State() const override { return link_->State(); }
    Net::DisconnectCause Cause() const override { return link_->Cause(); }

private:
    std::unique_ptr<Net::ClientTransport> link_;
    std::vector<Net::Wire::ClientMessage>* sent_;
    std::vector<Call>* relayed_;
    Net::CallIds callIds_;
};
