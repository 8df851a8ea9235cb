/*
 * Runs one client link over an ENet host that holds a single peer. Connect creates both and leaves
 * the state at Connecting; Poll then drives ENet, and its events move the state to Connected or
 * back to Disconnected, so the link makes no progress unless Poll is called. Apart from the early
 * failures in Connect, every ending goes through Close, which frees the host and records the
 * cause. A null host_ therefore means there is no link, and the state is then Disconnected.
 */
#include "platform/net/transport/EnetClientTransport.h"

#include "platform/net/transport/EnetLibrary.h"

#include <enet/enet.h>

#include <utility>

namespace Net {

EnetClientTransport::EnetClientTransport(EnetClientDesc desc) : desc_(std::move(desc)) {}

EnetClientTransport::~EnetClientTransport() { Close(DisconnectCause::ClientDisconnect); }

void EnetClientTransport::Connect() {
    Close(DisconnectCause::ClientDisconnect);
    // Close has just recorded ClientDisconnect if a link was open, so the cause is reset after it,
    // not before.
    cause_ = DisconnectCause::None;
    ENetAddress address{};
    if (!EnetLibrary::Initialize()) {
        cause_ = DisconnectCause::ConnectFailed;
        return;
    }
    if (enet_address_set_host(&address, desc_.host.c_str()) != 0) {
        cause_ = DisconnectCause::HostNotFound;
        return;
    }
    address.port = desc_.port;
    // A null address makes a host that accepts no incoming connections; the two zeros leave
    // bandwidth unlimited.
    host_ = enet_host_create(nullptr, 1, EnetLibrary::kChannelCount, 0, 0);
    if (host_ == nullptr) {
        cause_ = DisconnectCause::ConnectFailed;
        return;
    }
    peer_ = enet_host_connect(host_, &address, EnetLibrary::kChannelCount, 0);
    if (peer_ == nullptr) {
        // The host already exists here, so it has to be released through Close, unlike in the
        // earlier failures.
        Close(DisconnectCause::ConnectFailed);
        return;
    }
    // While connecting, ENet's own time-out decides; the limits below bound it.
    enet_peer_timeout(peer_, 0, desc_.connectTimeoutMs, desc_.connectTimeoutMs);
    state_ = TransportState::Connecting;
}

void EnetClientTransport::Disconnect() { Close(DisconnectCause::ClientDisconnect); }

bool EnetClientTransport::Send(std::span<const std::uint8_t> bytes, Delivery delivery) {
    if (state_ != TransportState::Connected) {
        return false;
    }
    const bool reliable = delivery == Delivery::Reliable;
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr) {
        return false;
    }
    const auto channel = reliable ? EnetLibrary::kReliableChannel : EnetLibrary::kUnreliableChannel;
    // ENet takes over the packet only when the send succeeds; after a failure it still belongs to
    // this code and must be destroyed.
    if (enet_peer_send(peer_, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetClientTransport::Flush() {
    if (host_ != nullptr) {
        enet_host_flush(host_);
    }
}

void EnetClientTransport::Poll(std::vector<ReceivedPacket>& received) {
    ENetEvent event;
    // A time-out of 0 makes the call return at once, so one Poll drains what is ready without
    // waiting.
    while (host_ != nullptr && enet_host_service(host_, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                state_ = TransportState::Connected;
                // Replaces the connect limits set in Connect with those for an established link.
                enet_peer_timeout(peer_, 0, desc_.silenceTimeoutMs, desc_.silenceTimeoutMs);
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                const auto delivery = event.channelID == EnetLibrary::kReliableChannel ? Delivery::Reliable
                                                                                       : Delivery::Unreliable;
                // The bytes are copied out because the ENet packet is destroyed on the next line.
                received.push_back(
                    {delivery, Bytes(event.packet->data, event.packet->data + event.packet->dataLength)});
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                peer_ = nullptr;  // ENet has already reset the peer
                DisconnectCause cause = DisconnectCause::Timeout;
                // The state still tells how far the link got, so it must be read before Close
                // resets it.
                if (state_ == TransportState::Connecting) {
                    cause = DisconnectCause::ConnectFailed;
                } else if (event.data == EnetLibrary::kClosedByServer) {
                    cause = DisconnectCause::ServerClosed;
                }
                Close(cause);
                return;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

void EnetClientTransport::Close(DisconnectCause cause) {
    // Without a host the recorded cause stays as it is: a Disconnect after a time-out still
    // reports Timeout.
    if (host_ == nullptr) {
        return;
    }
    if (peer_ != nullptr) {
        // Tell the service at once; the host goes away right after, so there is no waiting.
        enet_peer_disconnect_now(peer_, 0);
        peer_ = nullptr;
    }
    enet_host_destroy(host_);
    host_ = nullptr;
    state_ = TransportState::Disconnected;
    cause_ = cause;
}

}  // namespace Net
