// One player of a load run: its own socket on 127.0.0.x, connected to the thing under load the way
// a game client is (an ENet peer with the game's channels, or a plain UDP socket for the raw
// relay), joining its room and sending the game's traffic when its thread says so.
#pragma once

#include "bench/server/load/LoadWire.h"

#include <cstdint>

struct _ENetHost;
struct _ENetPeer;

namespace Load {

enum class ClientPhase : std::uint8_t {
    Connecting,
    Welcomed,  // the server said Welcome; Join() asks for the room
    Joining,
    InRoom,
    Refused,   // the server refused the connection (full)
    Gone,      // the connection failed or was closed
    NoRoom,    // welcomed, but its room's creator did not get in: it left
};

struct LoadClientDesc {
    LoadTarget target = LoadTarget::Server;
    std::uint16_t port = 0;
    std::uint32_t bindHost = 0x7F000001;  // host byte order
    int room = 0;
    int slot = 0;  // 0 creates the room
};

class LoadClient {
public:
    explicit LoadClient(LoadClientDesc desc);
    ~LoadClient();
    LoadClient(const LoadClient&) = delete;
    LoadClient& operator=(const LoadClient&) = delete;

    // Opens the socket and starts connecting; false when the socket cannot be made.
    bool Open();
    // The socket to wait on.
    int Fd() const;
    // Reads everything waiting and answers what the set-up needs.
    void Service(std::int64_t nowUs, LoadSupport::LoadTally& tally);
    // Asks the server for the room (once the room exists).
    void Join();
    // Leaves, since its room will not be made.
    void GiveUp();

    void SendState(std::int64_t nowUs, LoadSupport::LoadTally& tally, int recipients);
    void SendCall(std::int64_t nowUs, LoadSupport::LoadTally& tally, int recipients);
    void SendPing(std::int64_t nowUs);

    ClientPhase Phase() const { return phase_; }
    const LoadClientDesc& Desc() const { return desc_; }
    // UDP payload bytes so far, ENet's headers included.
    std::uint64_t BytesSent() const;
    std::uint64_t BytesReceived() const;

private:
    enum class Route : std::uint8_t { Reliable, Unreliable, Ping };

    void Send(const Net::Wire::Bytes& bytes, Route route);
    void OnPacket(std::span<const std::uint8_t> bytes, std::int64_t nowUs, LoadSupport::LoadTally& tally);
    void OnConnected();
    void ServiceEnet(std::int64_t nowUs, LoadSupport::LoadTally& tally);
    void ServiceUdp(std::int64_t nowUs, LoadSupport::LoadTally& tally);

    LoadClientDesc desc_;
    ClientPhase phase_ = ClientPhase::Connecting;
    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    int udp_ = -1;
    std::uint64_t udpSent_ = 0;
    std::uint64_t udpReceived_ = 0;
    std::int32_t viewId_ = 0;
    std::uint32_t stateSequence_ = 0;
    std::uint32_t reliableSequence_ = 1;
    std::uint32_t callId_ = 0;  // the room's number for the call, once heard
};

}  // namespace Load
