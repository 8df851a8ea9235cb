#include "server/enet/EnetServer.h"

#include "platform/net/transport/EnetLibrary.h"

#include <enet/enet.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace Server {

namespace {

// ENet numbers its peers with 12 bits.
constexpr int kEnetPeerLimit = 4095;
// Largest packet ENet assembles or sends; bounds what a client can make the host buffer.
constexpr std::size_t kEnetPacketLimit = 8 * 1024 * 1024;

PeerId PeerIdOf(const ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

}  // namespace

EnetServer::EnetServer(EnetServerDesc desc)
    : desc_(std::move(desc)),
      logger_(desc_.logger ? desc_.logger : spdlog::default_logger()),
      service_(desc_.settings, logger_) {}

EnetServer::~EnetServer() {
    if (host_ != nullptr) {
        for (const auto& [id, peer] : peers_) {
            enet_peer_disconnect_now(peer, Net::EnetLibrary::kClosedByServer);
        }
        enet_host_destroy(host_);
    }
}

bool EnetServer::Start() {
    if (!Net::EnetLibrary::Initialize()) {
        logger_->error("ENet could not start");
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, desc_.bind.c_str()) != 0) {
        logger_->error("cannot resolve bind address {}", desc_.bind);
        return false;
    }
    address.port = desc_.port;
    const auto peerLimit = static_cast<std::size_t>(std::min(service_.Settings().maxPeers, kEnetPeerLimit));
    host_ = enet_host_create(&address, peerLimit, Net::EnetLibrary::kChannelCount, 0, 0);
    if (host_ == nullptr) {
        logger_->error("cannot listen on {}:{}", desc_.bind, desc_.port);
        return false;
    }
    host_->maximumPacketSize = kEnetPacketLimit;
    port_ = host_->address.port;
    nextTick_ = Now();
    logger_->info("room service listening on {}:{}, {} ticks per second", desc_.bind, port_,
                  service_.Settings().tickRate);
    return true;
}

Time EnetServer::Now() const {
    if (desc_.clock) {
        return desc_.clock();
    }
    return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now() - start_);
}

void EnetServer::Run(const std::atomic<bool>& stop) {
    while (!stop.load()) {
        Step(std::chrono::milliseconds{50});
    }
}

void EnetServer::Step(std::chrono::milliseconds wait) {
    if (host_ == nullptr) {
        return;
    }
    const Time untilTick = std::max(Time{0}, nextTick_ - Now());
    auto timeout = static_cast<enet_uint32>(std::min<std::int64_t>(
        wait.count(), std::chrono::duration_cast<std::chrono::milliseconds>(untilTick).count()));
    ENetEvent event;
    // A flood of packets does not hold the tick back: handling stops once the tick is due.
    while (enet_host_service(host_, &event, timeout) > 0) {
        Handle(event);
        timeout = 0;
        if (Now() >= nextTick_) {
            break;
        }
    }
    const Time now = Now();
    if (now >= nextTick_) {
        service_.Tick(now, out_);
        Send(out_);
        // A late tick does not make the next ones come faster.
        nextTick_ = std::max(nextTick_ + service_.TickInterval(), now);
    }
}

void EnetServer::Handle(const ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            const PeerId id = nextPeer_++;
            event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
            enet_peer_timeout(event.peer, 0, desc_.peerTimeoutMs, desc_.peerTimeoutMs);
            peers_[id] = event.peer;
            service_.Connect(id, Now());
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            const Channel channel = event.channelID == Net::EnetLibrary::kReliableChannel
                                        ? Channel::Reliable
                                        : Channel::Unreliable;
            service_.Receive(PeerIdOf(event.peer), {event.packet->data, event.packet->dataLength}, channel,
                             Now());
            enet_packet_destroy(event.packet);
            service_.FlushUrgent(Now(), out_);
            Send(out_);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const PeerId id = PeerIdOf(event.peer);
            if (peers_.erase(id) > 0) {
                service_.Disconnect(id, Now());
            }
            event.peer->data = nullptr;
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
    }
}

void EnetServer::Send(Outbox& out) {
    for (const OutgoingPacket& packet : out.packets) {
        const auto found = peers_.find(packet.peer);
        if (found == peers_.end()) {
            continue;
        }
        const bool reliable = packet.channel == Channel::Reliable;
        ENetPacket* enetPacket = enet_packet_create(packet.bytes.data(), packet.bytes.size(),
                                                    reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        const auto channel =
            reliable ? Net::EnetLibrary::kReliableChannel : Net::EnetLibrary::kUnreliableChannel;
        if (enetPacket != nullptr && enet_peer_send(found->second, channel, enetPacket) != 0) {
            enet_packet_destroy(enetPacket);
        }
    }
    for (const PeerId id : out.closes) {
        const auto found = peers_.find(id);
        if (found != peers_.end()) {
            // The refusal queued before still goes out; the service has already forgotten the peer.
            enet_peer_disconnect_later(found->second, Net::EnetLibrary::kClosedByServer);
            peers_.erase(found);
        }
    }
    out.Clear();
    enet_host_flush(host_);
}

}  // namespace Server
