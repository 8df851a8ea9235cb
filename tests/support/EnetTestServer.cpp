#include "tests/support/EnetTestServer.h"

#include <enet/enet.h>

#include <cstdint>
#include <span>

#include "platform/net/transport/EnetLibrary.h"

namespace TestSupport {

namespace {

Server::PeerId IdOf(const ENetPeer* peer) {
    return static_cast<Server::PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

}  // namespace

EnetTestServer::EnetTestServer(Server::ServiceSettings settings, std::shared_ptr<spdlog::logger> logger)
    : service_(settings, std::move(logger)) {
    if (!Net::EnetLibrary::Initialize()) return;
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 0;
    host_ = enet_host_create(&address, 64, Net::EnetLibrary::kChannelCount, 0, 0);
    if (host_ == nullptr) return;
    ENetAddress bound{};
    if (enet_socket_get_address(host_->socket, &bound) == 0) port_ = bound.port;
}

EnetTestServer::~EnetTestServer() {
    if (host_ == nullptr) return;
    for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, Net::EnetLibrary::kClosedByServer);
    enet_host_destroy(host_);
}

void EnetTestServer::Pump(Server::Time now, std::uint32_t waitMs) {
    if (host_ == nullptr) return;
    ENetEvent event;
    std::uint32_t wait = waitMs;
    while (enet_host_service(host_, &event, wait) > 0) {
        wait = 0;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                const Server::PeerId id = nextPeer_++;
                event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                peers_[id] = event.peer;
                service_.Connect(id, now);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const auto channel = event.channelID == Net::EnetLibrary::kReliableChannel ? Server::Channel::Reliable
                                                                                           : Server::Channel::Unreliable;
                service_.Receive(IdOf(event.peer), std::span(event.packet->data, event.packet->dataLength), channel, now);
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                peers_.erase(IdOf(event.peer));
                service_.Disconnect(IdOf(event.peer), now);
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    service_.FlushUrgent(now, out_);
    while (nextTick_ <= now) {
        service_.Tick(now, out_);
        nextTick_ += service_.TickInterval();
    }
    Send(out_);
    enet_host_flush(host_);
}

void EnetTestServer::Send(Server::Outbox& out) {
    for (Server::OutgoingPacket& p : out.packets) {
        auto it = peers_.find(p.peer);
        if (it == peers_.end()) continue;
        const bool reliable = p.channel == Server::Channel::Reliable;
        ENetPacket* packet = enet_packet_create(p.bytes.data(), p.bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        const auto channel = reliable ? Net::EnetLibrary::kReliableChannel : Net::EnetLibrary::kUnreliableChannel;
        if (enet_peer_send(it->second, channel, packet) != 0) enet_packet_destroy(packet);
    }
    for (Server::PeerId id : out.closes) {
        auto it = peers_.find(id);
        if (it == peers_.end()) continue;
        enet_peer_disconnect_later(it->second, Net::EnetLibrary::kClosedByServer);
        peers_.erase(it);
    }
    out.Clear();
}

}  // namespace TestSupport
