#include "server/enet/EnetServer.h"

#include "server/enet/LoadCap.h"

#include "platform/net/transport/EnetLibrary.h"

#include <enet/enet.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <sys/socket.h>

#include <algorithm>
#include <ctime>
#include <thread>

namespace Server {

namespace {

// ENet numbers its peers with 12 bits.
constexpr int kEnetPeerLimit = 4095;
// Ticks this late, so many in a row, mean the server is busy (a single late one is a pause).
constexpr double kLateTickShare = 1.0;  // of the tick interval
constexpr int kLateTicksInARow = 3;
// How often the server's share of its core is measured, and below what share of busy-cpu-percent
// it takes new connections again.
constexpr Time kLoadPeriod = std::chrono::seconds{1};
constexpr double kEasedShare = 0.8;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
// Largest packet the server sends (a big room's snapshot). ENet's one packet limit serves both ways,
// so it is raised to this only while the server queues its own packets.
constexpr std::size_t kOutgoingPacketLimit = 8 * 1024 * 1024;
// Drops of unfinished handshakes are logged together, at most this often.
constexpr Time kDropLogInterval = std::chrono::seconds{1};

PeerId PeerIdOf(const ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

std::string AddressOf(const ENetPeer& peer) {
    char ip[64] = "?";
    enet_address_get_host_ip(&peer.address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(peer.address.port);
}

// The service's settings with max-peers held to what one host can take beside its refusal slots.
ServiceSettings HostSettings(ServiceSettings settings) {
    settings.maxPeers = std::min(settings.maxPeers, kEnetPeerLimit - EnetServer::kRefusalSlots);
    return settings;
}

}  // namespace

EnetServer::EnetServer(EnetServerDesc desc)
    : desc_(std::move(desc)),
      logger_(desc_.logger ? desc_.logger : spdlog::default_logger()),
      service_(HostSettings(desc_.settings), logger_) {}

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
    // The host is sized to the players allowed: ENet walks every slot whenever it sends.
    const auto peerLimit = static_cast<std::size_t>(service_.Settings().maxPeers + kRefusalSlots);
    host_ = enet_host_create(&address, peerLimit, Net::EnetLibrary::kChannelCount, 0, 0);
    if (host_ == nullptr) {
        logger_->error("cannot listen on {}:{}", desc_.bind, desc_.port);
        return false;
    }
    const ServiceSettings& settings = service_.Settings();
    // The service's packet is the ENet packet's whole payload, so its limit is the host's.
    host_->maximumPacketSize = static_cast<std::size_t>(settings.maxPacketBytes);
    host_->maximumWaitingData = static_cast<std::size_t>(settings.maxWaitingBytes);
    host_->duplicatePeers = static_cast<std::size_t>(settings.maxPeersPerAddress);
    SizeSocketBuffers(settings.socketBufferBytes);
    slots_.assign(host_->peerCount, SlotWatch{});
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
    const Time gather = std::chrono::microseconds{service_.Settings().gatherMicros};
    while (!stop.load()) {
        const Time woke = Now();
        Step(std::chrono::milliseconds{50});
        // Each read of ENet's walks over every connected peer: under load, waiting a moment lets
        // one read serve many packets.
        const Time until = std::min(woke + gather, nextTick_);
        const Time now = Now();
        if (until > now) {
            std::this_thread::sleep_for(until - now);
        }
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
    // Every packet waiting is handled before anything is sent, since each flush walks all of ENet's
    // peer slots. A flood of packets does not hold the tick back: handling stops once it is due.
    while (enet_host_service(host_, &event, timeout) > 0) {
        Handle(event);
        timeout = 0;
        if (Now() >= nextTick_) {
            break;
        }
    }
    const Time now = Now();
    if (now >= nextTick_) {
        WatchLoad(now - nextTick_, now);
        const auto slices = static_cast<std::uint32_t>(service_.Settings().tickSlices);
        if (slice_ == 0) {
            Sweep(now);
        }
        service_.Tick(now, out_, TickSlice{slice_, slices});
        slice_ = (slice_ + 1) % slices;
        // A late tick does not make the next ones come faster.
        nextTick_ = std::max(nextTick_ + service_.TickInterval() / slices, now);
    } else {
        service_.FlushUrgent(now, out_);
    }
    Send(out_);
}

void EnetServer::WatchLoad(Time late, Time now) {
    const auto limit = std::chrono::duration_cast<Time>(service_.TickInterval() * kLateTickShare);
    lateTicks_ = late > limit ? lateTicks_ + 1 : 0;
    if (lateTicks_ >= kLateTicksInARow) {
        Busy(fmt::format("ticks ran {} ms late", std::chrono::duration_cast<std::chrono::milliseconds>(late).count()));
    }
    if (loadCpu_ && now - loadSince_ < kLoadPeriod) {
        return;
    }
    // The first reading only starts the count: Start may have run on another thread.
    const double cpu = ThreadCpuSeconds();
    const double percent =
        loadCpu_ ? 100.0 * (cpu - *loadCpu_) / std::chrono::duration<double>(now - loadSince_).count() : 0.0;
    const double busyPercent = service_.Settings().busyCpuPercent;
    if (percent > busyPercent) {
        Busy(fmt::format("the server used {:.0f} % of its core", percent));
    } else if (capped_ && percent < busyPercent * kEasedShare && lateTicks_ < kLateTicksInARow) {
        capped_ = false;
        logger_->info("the load eased ({:.0f} % of the core): new connections are welcome again", percent);
    }
    if (!capped_) {
        service_.SetPeerCap(LoadCap::For(service_.PeerCount(), percent, busyPercent));
    }
    loadSince_ = now;
    loadCpu_ = cpu;
}

void EnetServer::Busy(const std::string& why) {
    if (!capped_) {
        capped_ = true;
        service_.SetPeerCap(service_.PeerCount());
        logger_->warn("{}: more connections than the {} held are refused as \"server full\"", why,
                      service_.PeerCount());
    }
}

void EnetServer::SizeSocketBuffers(int bytes) {
    const int socket = static_cast<int>(host_->socket);
    for (const int option : {SO_RCVBUF, SO_SNDBUF}) {
        setsockopt(socket, SOL_SOCKET, option, &bytes, sizeof bytes);
        int granted = 0;
        socklen_t size = sizeof granted;
        getsockopt(socket, SOL_SOCKET, option, &granted, &size);
        // Linux reports twice what it was given, the half it keeps for its own bookkeeping included.
        if (granted / 2 < bytes) {
            logger_->warn("the UDP socket's {} buffer is {} bytes, not the {} asked for (raise "
                          "net.core.{}_max)",
                          option == SO_RCVBUF ? "receive" : "send", granted / 2, bytes,
                          option == SO_RCVBUF ? "rmem" : "wmem");
        }
    }
}

void EnetServer::Handle(const ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            const PeerId id = nextPeer_++;
            event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
            enet_peer_timeout(event.peer, 0, desc_.peerTimeoutMs, desc_.peerTimeoutMs);
            // ENet's throttle drops unreliable packets when a round trip grows, and the server's
            // own busy moments grow them: it never slows down, on either side of the connection.
            enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_SCALE, 0);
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

std::size_t EnetServer::HeldBytes() const {
    std::size_t bytes = 0;
    for (std::size_t i = 0; host_ != nullptr && i < host_->peerCount; ++i) {
        bytes += host_->peers[i].totalWaitingData;
    }
    return bytes;
}

EnetServer::SlotStage EnetServer::StageOf(const ENetPeer& peer) const {
    switch (peer.state) {
        case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
        case ENET_PEER_STATE_CONNECTION_PENDING:
        case ENET_PEER_STATE_CONNECTION_SUCCEEDED: return SlotStage::Handshake;
        case ENET_PEER_STATE_CONNECTED:
            return service_.IsWelcomed(PeerIdOf(&peer)) ? SlotStage::Welcomed : SlotStage::Unwelcomed;
        case ENET_PEER_STATE_DISCONNECT_LATER:
        case ENET_PEER_STATE_DISCONNECTING:
        case ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT: return SlotStage::Closing;
        default: return SlotStage::Free;
    }
}

void EnetServer::Sweep(Time now) {
    const ServiceSettings& settings = service_.Settings();
    const Time handshakeLimit = std::chrono::milliseconds{settings.handshakeTimeoutMs};
    const auto waitingLimit = static_cast<std::size_t>(settings.maxWaitingBytes);
    std::vector<std::pair<Time, ENetPeer*>> unverified;
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer& peer = host_->peers[i];
        SlotWatch& watch = slots_[i];
        const SlotStage stage = StageOf(peer);
        if (stage != watch.stage || peer.connectID != watch.connectId) {
            // A handshake that became a connection keeps its start: the oldest are dropped first.
            const bool continues = watch.stage == SlotStage::Handshake && stage == SlotStage::Unwelcomed &&
                                   peer.connectID == watch.connectId;
            watch = SlotWatch{stage, peer.connectID, continues ? watch.since : now};
        }
        if (peer.totalWaitingData >= waitingLimit) {
            logger_->warn("peer {} ({}) holds {} bytes of unfinished packets, the limit is {}: disconnected",
                          PeerIdOf(&peer), AddressOf(peer), peer.totalWaitingData, waitingLimit);
            Drop(peer);
            continue;
        }
        const bool expired = now - watch.since > handshakeLimit;
        if ((stage == SlotStage::Handshake || stage == SlotStage::Closing) && expired) {
            droppedHandshakes_ += stage == SlotStage::Handshake ? 1 : 0;
            Drop(peer);
        } else if (stage == SlotStage::Handshake || stage == SlotStage::Unwelcomed) {
            unverified.emplace_back(watch.since, &peer);
        }
    }
    const auto unverifiedLimit = static_cast<std::size_t>(settings.maxUnverifiedPeers);
    if (unverified.size() > unverifiedLimit) {
        const auto excess = static_cast<std::ptrdiff_t>(unverified.size() - unverifiedLimit);
        std::partial_sort(unverified.begin(), unverified.begin() + excess, unverified.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto it = unverified.begin(); it != unverified.begin() + excess; ++it) {
            Drop(*it->second);
        }
        droppedHandshakes_ += static_cast<std::uint64_t>(excess);
    }
    if (droppedHandshakes_ > 0 && now >= nextDropLog_) {
        logger_->warn("dropped {} connections that did not finish their handshake in time or were the "
                      "oldest of more than {} unverified",
                      droppedHandshakes_, unverifiedLimit);
        droppedHandshakes_ = 0;
        nextDropLog_ = now + kDropLogInterval;
    }
}

void EnetServer::Drop(ENetPeer& peer) {
    const PeerId id = PeerIdOf(&peer);
    if (peers_.erase(id) > 0) {
        service_.Disconnect(id, Now());
    }
    peer.data = nullptr;
    enet_peer_disconnect_now(&peer, Net::EnetLibrary::kClosedByServer);
}

void EnetServer::Send(Outbox& out) {
    if (out.packets.empty() && out.closes.empty()) {
        return;  // nothing to flush: ENet's next service sends the acknowledgements
    }
    host_->maximumPacketSize = kOutgoingPacketLimit;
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
    host_->maximumPacketSize = static_cast<std::size_t>(service_.Settings().maxPacketBytes);
    out.Clear();
    enet_host_flush(host_);
}

}  // namespace Server
