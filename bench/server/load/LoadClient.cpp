#include "bench/server/load/LoadClient.h"

#include "platform/net/transport/EnetLibrary.h"

#include <enet/enet.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace Load {

using Net::EnetLibrary;
using Net::Wire::Bytes;

namespace {

// The ENet relay's clients add the ping channel.
constexpr std::size_t kRelayChannels = 3;

sockaddr_in Address(std::uint32_t host, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host);
    address.sin_port = htons(port);
    return address;
}

}  // namespace

LoadClient::LoadClient(LoadClientDesc desc) : desc_(desc) {}

LoadClient::~LoadClient() {
    if (host_ != nullptr) {
        if (peer_ != nullptr) {
            enet_peer_disconnect_now(peer_, 0);
        }
        enet_host_destroy(host_);
    }
    if (udp_ >= 0) {
        close(udp_);
    }
}

bool LoadClient::Open() {
    if (desc_.target == LoadTarget::UdpRelay) {
        udp_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        const sockaddr_in local = Address(desc_.bindHost, 0);
        const sockaddr_in remote = Address(0x7F000001, desc_.port);
        if (udp_ < 0 || bind(udp_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
            connect(udp_, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0) {
            return false;
        }
        std::array<std::uint8_t, 5> join{kUdpJoin};
        const auto room = static_cast<std::uint32_t>(desc_.room);
        std::memcpy(join.data() + 1, &room, sizeof room);
        udpSent_ += join.size();
        return send(udp_, join.data(), join.size(), 0) == static_cast<ssize_t>(join.size());
    }
    if (!EnetLibrary::Initialize()) {
        return false;
    }
    ENetAddress local{};
    local.host = htonl(desc_.bindHost);
    const std::size_t channels =
        desc_.target == LoadTarget::Server ? EnetLibrary::kChannelCount : kRelayChannels;
    host_ = enet_host_create(&local, 1, channels, 0, 0);
    if (host_ == nullptr) {
        return false;
    }
    ENetAddress server{};
    server.host = htonl(0x7F000001);
    server.port = desc_.port;
    // The relay takes the room from the connection's data.
    peer_ = enet_host_connect(host_, &server, channels, static_cast<enet_uint32>(desc_.room));
    return peer_ != nullptr;
}

int LoadClient::Fd() const { return udp_ >= 0 ? udp_ : static_cast<int>(host_->socket); }

std::uint64_t LoadClient::BytesSent() const { return host_ != nullptr ? host_->totalSentData : udpSent_; }

std::uint64_t LoadClient::BytesReceived() const {
    return host_ != nullptr ? host_->totalReceivedData : udpReceived_;
}

void LoadClient::Service(std::int64_t nowUs, LoadSupport::LoadTally& tally) {
    if (host_ != nullptr) {
        ServiceEnet(nowUs, tally);
    } else if (udp_ >= 0) {
        ServiceUdp(nowUs, tally);
    }
}

void LoadClient::ServiceEnet(std::int64_t nowUs, LoadSupport::LoadTally& tally) {
    ENetEvent event;
    while (enet_host_service(host_, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: OnConnected(); break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnPacket({event.packet->data, event.packet->dataLength}, nowUs, tally);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                peer_ = nullptr;
                phase_ = phase_ == ClientPhase::Refused ? ClientPhase::Refused : ClientPhase::Gone;
                return;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

void LoadClient::ServiceUdp(std::int64_t nowUs, LoadSupport::LoadTally& tally) {
    std::array<std::uint8_t, 2048> buffer{};
    for (;;) {
        const ssize_t got = recv(udp_, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got <= 0) {
            return;
        }
        udpReceived_ += static_cast<std::uint64_t>(got);
        if (buffer[0] == kUdpJoined) {
            phase_ = ClientPhase::InRoom;
            viewId_ = Net::Wire::ViewIdOf(desc_.slot + 1, 1);
        } else if (buffer[0] == kUdpRelayed) {
            OnPacket({buffer.data() + 1, static_cast<std::size_t>(got - 1)}, nowUs, tally);
        }
    }
}

void LoadClient::OnConnected() {
    if (desc_.target != LoadTarget::Server) {
        phase_ = ClientPhase::InRoom;
        viewId_ = Net::Wire::ViewIdOf(desc_.slot + 1, 1);
        return;
    }
    Send(LoadWire::Hello(), Route::Reliable);
    if (desc_.slot == 0) {
        Send(LoadWire::CreateRoom(desc_.room), Route::Reliable);
        phase_ = ClientPhase::Joining;
    } else {
        phase_ = ClientPhase::Welcomed;
    }
}

void LoadClient::Join() {
    if (phase_ == ClientPhase::Welcomed) {
        Send(LoadWire::JoinRoom(desc_.room), Route::Reliable);
        phase_ = ClientPhase::Joining;
    }
}

void LoadClient::GiveUp() {
    if (peer_ != nullptr) {
        enet_peer_disconnect_now(peer_, 0);
        peer_ = nullptr;
    }
    phase_ = ClientPhase::NoRoom;
}

void LoadClient::OnPacket(std::span<const std::uint8_t> bytes, std::int64_t nowUs,
                          LoadSupport::LoadTally& tally) {
    const Received received = LoadWire::Read(desc_.target, bytes, nowUs, tally);
    callId_ = received.callId != 0 ? received.callId : callId_;
    if (received.refused) {
        phase_ = ClientPhase::Refused;
    } else if (received.joinedActor != 0) {
        viewId_ = Net::Wire::ViewIdOf(received.joinedActor, 1);
        Send(LoadWire::CreateCharacter(viewId_), Route::Reliable);
        phase_ = ClientPhase::InRoom;
    } else if (received.roomRequestFailed && phase_ == ClientPhase::Joining) {
        phase_ = ClientPhase::Welcomed;  // the room is not there yet: asked again later
    }
}

void LoadClient::SendState(std::int64_t nowUs, LoadSupport::LoadTally& tally, int recipients) {
    Send(LoadWire::State(++stateSequence_, viewId_, static_cast<std::int32_t>(nowUs)), Route::Unreliable);
    tally.Sent(LoadSupport::LoadKind::State, nowUs, recipients);
}

void LoadClient::SendCall(std::int64_t nowUs, LoadSupport::LoadTally& tally, int recipients) {
    Send(LoadWire::Call(++reliableSequence_, viewId_, static_cast<std::int32_t>(nowUs), callId_), Route::Reliable);
    tally.Sent(LoadSupport::LoadKind::Call, nowUs, recipients);
}

void LoadClient::SendPing(std::int64_t nowUs) {
    Send(LoadWire::Ping(++reliableSequence_, static_cast<std::int32_t>(nowUs)), Route::Ping);
}

void LoadClient::Send(const Bytes& bytes, Route route) {
    if (udp_ >= 0) {
        Bytes datagram;
        datagram.reserve(bytes.size() + 1);
        datagram.push_back(route == Route::Ping ? kUdpPing : kUdpRelayed);
        datagram.insert(datagram.end(), bytes.begin(), bytes.end());
        if (send(udp_, datagram.data(), datagram.size(), 0) > 0) {
            udpSent_ += datagram.size();
        }
        return;
    }
    if (peer_ == nullptr) {
        return;
    }
    const bool reliable = route != Route::Unreliable;
    std::uint8_t channel = route == Route::Unreliable ? EnetLibrary::kUnreliableChannel
                                                      : EnetLibrary::kReliableChannel;
    if (route == Route::Ping && desc_.target == LoadTarget::EnetRelay) {
        channel = kEnetPingChannel;
    }
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet != nullptr && enet_peer_send(peer_, channel, packet) != 0) {
        enet_packet_destroy(packet);
    }
    enet_host_flush(host_);
}

}  // namespace Load
