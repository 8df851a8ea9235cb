/*
 * Runs one ENet host for the room service. Receive turns ENet's events into GateEvents, Sweep
 * disconnects what breaks the guards, and Send carries the service's answers back. They share
 * `peers_`, the connections the service knows: an entry is made on connect and removed through
 * Forget, which also returns the address's share and decides whether a Disconnect event is still
 * owed. A connection's number is kept in the ENet peer's `data` pointer, which links a slot to
 * that map. Open must succeed before Wait, Receive, Send or Sweep is called, since they use the
 * host unchecked.
 */
#include "server/enet/EnetGate.h"

#include "platform/net/transport/EnetLibrary.h"

#include <enet/enet.h>
#include <spdlog/spdlog.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace Server {

namespace {

// Largest packet the server sends (a big room's snapshot). ENet's one packet limit serves both ways,
// so it is raised to this only while the gate queues the service's packets.
constexpr std::size_t kOutgoingPacketLimit = 8 * 1024 * 1024;
// Drops of unfinished handshakes are logged together, at most this often.
constexpr Time kDropLogInterval = std::chrono::seconds{1};

// The number is stored in the pointer itself, not behind it. A null pointer reads as 0, which
// stands for no connection because numbering starts at index + 1.
PeerId PeerIdOf(const ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

std::string AddressOf(const ENetPeer& peer) {
    char ip[64] = "?";
    enet_address_get_host_ip(&peer.address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(peer.address.port);
}

// Binds a socket that does not share its port: it fails while any socket holds the port. On
// success `address` names the port it got (a free one when it asked for 0).
bool NobodyHolds(ENetAddress& address) {
    const ENetSocket probe = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    const bool free = probe != ENET_SOCKET_NULL && enet_socket_bind(probe, &address) == 0 &&
                      enet_socket_get_address(probe, &address) == 0;
    if (probe != ENET_SOCKET_NULL) {
        enet_socket_destroy(probe);
    }
    return free;
}

}  // namespace

void EnetPacketFree::operator()(ENetPacket* packet) const { enet_packet_destroy(packet); }

std::span<const std::uint8_t> GateEvent::Bytes() const {
    if (!packet) {
        return {};
    }
    return {packet->data, packet->dataLength};
}

// Swapping into an empty outbox moves no elements and leaves `more` with the empty lists, ready to
// be filled again. Otherwise the order within each list is kept, so packets to one peer stay in
// sequence.
void GateOutbox::Take(GateOutbox& more) {
    if (Empty()) {
        std::swap(*this, more);
        return;
    }
    std::move(more.packets.begin(), more.packets.end(), std::back_inserter(packets));
    closes.insert(closes.end(), more.closes.begin(), more.closes.end());
    answered.insert(answered.end(), more.answered.begin(), more.answered.end());
    more.packets.clear();
    more.closes.clear();
    more.answered.clear();
}

// Gate 1 of 4 starts at 2 and goes on with 6 and 10; GateOf(6, 4) gives 5 % 4 = 1 again. `desc_`
// is declared before `nextPeer_`, so it is ready when the index is read from it.
EnetGate::EnetGate(EnetGateDesc desc) : desc_(std::move(desc)), nextPeer_(desc_.index + 1) {}

EnetGate::~EnetGate() {
    if (host_ != nullptr) {
        // The peers live inside the host, so they are told goodbye before it is destroyed.
        for (const auto& [id, peer] : peers_) {
            enet_peer_disconnect_now(peer, Net::EnetLibrary::kClosedByServer);
        }
        enet_host_destroy(host_);
    }
}

bool EnetGate::Open(const std::string& bind, std::uint16_t port, Share share) {
    ENetAddress address{};
    if (enet_address_set_host(&address, bind.c_str()) != 0) {
        desc_.logger->error("cannot resolve bind address {}", bind);
        return false;
    }
    address.port = port;
    // A null address: ENet creates the socket without binding it, so that it can share its port first.
    host_ = enet_host_create(nullptr, desc_.slots, Net::EnetLibrary::kChannelCount, 0, 0);
    const int on = 1;
    // The order matters. The probe runs first and replaces a requested port 0 with the one it got,
    // so the real bind asks for that number. SO_REUSEPORT has to be set before the bind to count.
    // The last call reads back the port in use, which Port() then reports for the other gates to
    // join.
    const bool bound =
        host_ != nullptr && (share != Share::First || NobodyHolds(address)) &&
        (share == Share::None ||
         setsockopt(static_cast<int>(host_->socket), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0) &&
        enet_socket_bind(host_->socket, &address) == 0 && enet_socket_get_address(host_->socket, &address) == 0;
    if (!bound) {
        desc_.logger->error("cannot listen on {}:{}", bind, port);
        return false;
    }
    host_->address = address;
    port_ = address.port;
    const ServiceSettings& settings = desc_.settings;
    // The service's packet is the ENet packet's whole payload, so its limit is the host's.
    host_->maximumPacketSize = static_cast<std::size_t>(settings.maxPacketBytes);
    host_->maximumWaitingData = static_cast<std::size_t>(settings.maxWaitingBytes);
    host_->duplicatePeers = static_cast<std::size_t>(settings.maxPeersPerAddress);
    SizeSocketBuffers(settings.socketBufferBytes);
    // Watches are matched to ENet's peers by index, so there must be one for each slot before the
    // first Sweep.
    slots_.assign(host_->peerCount, SlotWatch{});
    return true;
}

void EnetGate::SizeSocketBuffers(int bytes) {
    const int socket = static_cast<int>(host_->socket);
    // A smaller buffer is logged but does not stop the server. If 4 MiB is asked for and the
    // kernel caps it at 1 MiB, it reports 2 MiB; half of that is below the request, so the warning
    // appears.
    for (const int option : {SO_RCVBUF, SO_SNDBUF}) {
        setsockopt(socket, SOL_SOCKET, option, &bytes, sizeof bytes);
        int granted = 0;
        socklen_t size = sizeof granted;
        getsockopt(socket, SOL_SOCKET, option, &granted, &size);
        // Linux reports twice what it was given, the half it keeps for its own bookkeeping included.
        if (granted / 2 < bytes) {
            desc_.logger->warn("the UDP socket's {} buffer is {} bytes, not the {} asked for (raise "
                               "net.core.{}_max)",
                               option == SO_RCVBUF ? "receive" : "send", granted / 2, bytes,
                               option == SO_RCVBUF ? "rmem" : "wmem");
        }
    }
}

void EnetGate::Wait(std::uint32_t timeoutMs, int wake) {
    pollfd waits[2] = {{.fd = static_cast<int>(host_->socket), .events = POLLIN, .revents = 0},
                       {.fd = wake, .events = POLLIN, .revents = 0}};
    // Reading the eventfd sets its counter back to zero; left unread, it would make the next poll
    // return at once. Waiting datagrams are left for Receive.
    if (poll(waits, 2, static_cast<int>(timeoutMs)) > 0 && (waits[1].revents & POLLIN) != 0) {
        std::uint64_t signals = 0;
        [[maybe_unused]] const ssize_t read = ::read(wake, &signals, sizeof signals);
    }
}

void EnetGate::Receive(std::uint32_t timeoutMs, Time deadline, std::vector<GateEvent>& events) {
    // Just the first read may wait; later ones use 0 and take what is already there. The clock is
    // checked after a read, so one event gets through even when the deadline has already passed.
    for (std::uint32_t wait = timeoutMs; ReadOne(wait, events); wait = 0) {
        if (desc_.clock() >= deadline) {
            break;
        }
    }
}

bool EnetGate::ReadOne(std::uint32_t timeoutMs, std::vector<GateEvent>& events) {
    ENetEvent event;
    // An ENet error (below zero) ends the reading like an empty socket does.
    if (enet_host_service(host_, &event, timeoutMs) <= 0) {
        return false;
    }
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            // A refused connection gets no number and no event, so the service does not hear of it
            // and there is no share to give back.
            if (!desc_.addresses->Take(event.peer->address.host)) {
                // The address holds its share on the server's other sockets: as ENet does on its own.
                enet_peer_disconnect_now(event.peer, Net::EnetLibrary::kClosedByServer);
                break;
            }
            const PeerId id = nextPeer_;
            nextPeer_ += desc_.count;
            event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
            // The 0 keeps ENet's default retry limit. With minimum and maximum equal, the elapsed
            // time decides when an unacknowledged connection is given up, not the number of
            // retries.
            enet_peer_timeout(event.peer, 0, desc_.peerTimeoutMs, desc_.peerTimeoutMs);
            // ENet's throttle drops unreliable packets when a round trip grows, and the server's
            // own busy moments grow them: it never slows down, on either side of the connection.
            enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_SCALE, 0);
            peers_[id] = event.peer;
            events.push_back(GateEvent{.kind = GateEvent::Kind::Connect, .peer = id});
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            // Ownership is taken before the lookup, so a packet from a connection already
            // forgotten is freed on leaving this case.
            ReceivedPacket packet(event.packet);
            const PeerId id = PeerIdOf(event.peer);
            if (peers_.contains(id)) {
                const Channel channel = event.channelID == Net::EnetLibrary::kReliableChannel
                                            ? Channel::Reliable
                                            : Channel::Unreliable;
                events.push_back(GateEvent{.kind = GateEvent::Kind::Receive, .peer = id, .channel = channel,
                                           .packet = std::move(packet)});
            }
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const PeerId id = PeerIdOf(event.peer);
            // A connection the service closed itself was forgotten in Send, so its end raises no
            // second notice.
            if (Forget(id)) {
                events.push_back(GateEvent{.kind = GateEvent::Kind::Disconnect, .peer = id});
            }
            // ENet reuses the slot, and the next client must not be taken for this number during
            // its handshake.
            event.peer->data = nullptr;
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
    }
    // True means ENet had an event, even one that added nothing to `events`, so Receive keeps
    // reading.
    return true;
}

std::size_t EnetGate::HeldBytes() const {
    std::size_t bytes = 0;
    for (std::size_t i = 0; host_ != nullptr && i < host_->peerCount; ++i) {
        bytes += host_->peers[i].totalWaitingData;
    }
    return bytes;
}

EnetGate::SlotStage EnetGate::StageOf(const ENetPeer& peer) const {
    switch (peer.state) {
        case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
        case ENET_PEER_STATE_CONNECTION_PENDING:
        case ENET_PEER_STATE_CONNECTION_SUCCEEDED: return SlotStage::Handshake;
        case ENET_PEER_STATE_CONNECTED:
            // ENet sees one connected state; whether the service has answered is known here alone.
            return answered_.contains(PeerIdOf(&peer)) ? SlotStage::Answered : SlotStage::Unanswered;
        case ENET_PEER_STATE_DISCONNECT_LATER:
        case ENET_PEER_STATE_DISCONNECTING:
        case ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT: return SlotStage::Closing;
        // This includes peers whose disconnect ENet has yet to report: Sweep leaves them to
        // ReadOne.
        default: return SlotStage::Free;
    }
}

// Makes one pass over the slots, restarting a slot's timer when its stage changes and dropping
// what is over a limit, then trims the unverified ones that remain. Times are measured from the
// sweep that first saw a stage, so their precision depends on how often this is called.
void EnetGate::Sweep(std::vector<GateEvent>& events) {
    const Time now = desc_.clock();
    const ServiceSettings& settings = desc_.settings;
    const Time handshakeLimit = std::chrono::milliseconds{settings.handshakeTimeoutMs};
    const auto waitingLimit = static_cast<std::size_t>(settings.maxWaitingBytes);
    std::vector<std::pair<Time, ENetPeer*>> unverified;
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer& peer = host_->peers[i];
        SlotWatch& watch = slots_[i];
        const SlotStage stage = StageOf(peer);
        // The connect ID tells apart two clients that used the same slot between sweeps; by stage
        // alone the second would inherit the first one's age.
        if (stage != watch.stage || peer.connectID != watch.connectId) {
            // A handshake that became a connection keeps its start: the oldest are dropped first.
            const bool continues = watch.stage == SlotStage::Handshake && stage == SlotStage::Unanswered &&
                                   peer.connectID == watch.connectId;
            watch = SlotWatch{stage, peer.connectID, continues ? watch.since : now};
        }
        if (peer.totalWaitingData >= waitingLimit) {
            desc_.logger->warn("peer {} ({}) holds {} bytes of unfinished packets, the limit is {}: disconnected",
                               PeerIdOf(&peer), AddressOf(peer), peer.totalWaitingData, waitingLimit);
            Drop(peer, events);
            // Already dropped, so it must not also be listed as unverified and dropped again
            // below.
            continue;
        }
        const bool expired = now - watch.since > handshakeLimit;
        // Closing slots get the same time limit, so a client that does not confirm its disconnect
        // cannot keep one. Unanswered connections do not expire here; they can be dropped as the
        // oldest.
        if ((stage == SlotStage::Handshake || stage == SlotStage::Closing) && expired) {
            droppedHandshakes_ += stage == SlotStage::Handshake ? 1 : 0;
            Drop(peer, events);
        } else if (stage == SlotStage::Handshake || stage == SlotStage::Unanswered) {
            unverified.emplace_back(watch.since, &peer);
        }
    }
    // This is the count before trimming, so it can exceed the limit.
    unverified_.store(unverified.size(), std::memory_order_relaxed);
    const auto unverifiedLimit = static_cast<std::size_t>(desc_.unverifiedLimit);
    if (unverified.size() > unverifiedLimit) {
        const auto excess = static_cast<std::ptrdiff_t>(unverified.size() - unverifiedLimit);
        // Just the oldest `excess` entries need sorting to the front: with 300 unverified and a
        // limit of 256, those are the first 44.
        std::partial_sort(unverified.begin(), unverified.begin() + excess, unverified.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto it = unverified.begin(); it != unverified.begin() + excess; ++it) {
            Drop(*it->second, events);
        }
        droppedHandshakes_ += static_cast<std::uint64_t>(excess);
    }
    // Drops within the interval stay in the counter and are included in a later line, so a flood
    // does not fill the log.
    if (droppedHandshakes_ > 0 && now >= nextDropLog_) {
        desc_.logger->warn("dropped {} connections that did not finish their handshake in time or were the "
                           "oldest of more than {} unverified",
                           droppedHandshakes_, unverifiedLimit);
        droppedHandshakes_ = 0;
        nextDropLog_ = now + kDropLogInterval;
    }
}

void EnetGate::Drop(ENetPeer& peer, std::vector<GateEvent>& events) {
    const PeerId id = PeerIdOf(&peer);
    // enet_peer_disconnect_now raises no ENet event, so the service's notice has to be made here.
    // The number is read before `data` is cleared.
    if (Forget(id)) {
        events.push_back(GateEvent{.kind = GateEvent::Kind::Disconnect, .peer = id});
    }
    peer.data = nullptr;
    enet_peer_disconnect_now(&peer, Net::EnetLibrary::kClosedByServer);
}

// Being found in `peers_` proves that Take succeeded for this connection, and the entry is removed
// with the Give, so a repeated call cannot return the share twice.
bool EnetGate::Forget(PeerId id) {
    const auto found = peers_.find(id);
    if (found == peers_.end()) {
        return false;
    }
    desc_.addresses->Give(found->second->address.host);
    answered_.erase(id);
    peers_.erase(found);
    return true;
}

void EnetGate::Send(GateOutbox& out) {
    // Runs before the early return, since an outbox may carry answers alone. Numbers of
    // connections gone in the meantime are skipped; they would stay in `answered_` with nothing
    // left to erase them.
    for (const PeerId id : out.answered) {
        if (peers_.contains(id)) {
            answered_.insert(id);
        }
    }
    out.answered.clear();
    if (out.packets.empty() && out.closes.empty()) {
        return;  // nothing to flush: ENet's next service sends the acknowledgements
    }
    // enet_peer_send refuses packets above this limit. It is put back below, before this thread
    // can read again, so incoming packets keep the smaller one.
    host_->maximumPacketSize = kOutgoingPacketLimit;
    for (const OutgoingPacket& packet : out.packets) {
        const auto found = peers_.find(packet.peer);
        // The connection may have ended after the service queued this packet.
        if (found == peers_.end()) {
            continue;
        }
        const bool reliable = packet.channel == Channel::Reliable;
        ENetPacket* enetPacket = enet_packet_create(packet.bytes.data(), packet.bytes.size(),
                                                    reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        const auto channel =
            reliable ? Net::EnetLibrary::kReliableChannel : Net::EnetLibrary::kUnreliableChannel;
        // ENet owns the packet once the send succeeds; after a failure it still belongs to the
        // caller and must be destroyed here.
        if (enetPacket != nullptr && enet_peer_send(found->second, channel, enetPacket) != 0) {
            enet_packet_destroy(enetPacket);
        }
    }
    for (const PeerId id : out.closes) {
        const auto found = peers_.find(id);
        if (found != peers_.end()) {
            // The refusal queued before still goes out; the service has already forgotten the peer.
            enet_peer_disconnect_later(found->second, Net::EnetLibrary::kClosedByServer);
            // Comes last because it erases the entry `found` points to. It also frees the
            // address's share now, without waiting for the client to confirm.
            Forget(id);
        }
    }
    host_->maximumPacketSize = static_cast<std::size_t>(desc_.settings.maxPacketBytes);
    out.packets.clear();
    out.closes.clear();
    // One flush sends the whole batch, so its walk over the peer slots is paid once per Send.
    enet_host_flush(host_);
}

}  // namespace Server
