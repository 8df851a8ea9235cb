/*
 * Forwards the transport calls to the shared LoopbackNetwork under this link's id. The link holds
 * no connection state of its own: state, cause and waiting packets are looked up there.
 */
#include "server/loopback/LoopbackLink.h"

#include "server/loopback/LoopbackNetwork.h"

namespace Server {

LoopbackLink::LoopbackLink(std::shared_ptr<LoopbackNetwork> network, PeerId id)
    : network_(std::move(network)), id_(id) {}

// Removal also disconnects, so the service still hears that the client left, once the network's
// time moves on.
LoopbackLink::~LoopbackLink() { network_->RemoveLink(id_); }

void LoopbackLink::Connect() { network_->Connect(id_); }

void LoopbackLink::Disconnect() { network_->Disconnect(id_, Net::DisconnectCause::ClientDisconnect); }

bool LoopbackLink::Send(std::span<const std::uint8_t> bytes, Net::Delivery delivery) {
    return network_->Send(id_, bytes, delivery);
}

void LoopbackLink::Poll(std::vector<Net::ReceivedPacket>& received) { network_->Poll(id_, received); }

void LoopbackLink::GiveBack(std::vector<Net::ReceivedPacket>& read) { network_->GiveBack(read); }

Net::TransportState LoopbackLink::State() const { return network_->State(id_); }

Net::DisconnectCause LoopbackLink::Cause() const { return network_->Cause(id_); }

}  // namespace Server
