// An ENet client that says Hello and then sends packets without their last fragment, so that the
// server keeps the rest of each for a packet that never completes. Apart from that it behaves as
// ENet does (acknowledgements, pings), so the connection stays up for as long as it is polled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct _ENetHost;
struct _ENetPeer;

namespace TestSupport {

class UnfinishedPacketClient {
public:
    UnfinishedPacketClient(const std::string& server, std::uint16_t port);
    ~UnfinishedPacketClient();
    UnfinishedPacketClient(const UnfinishedPacketClient&) = delete;
    UnfinishedPacketClient& operator=(const UnfinishedPacketClient&) = delete;

    // Services the connection; says Hello as soon as it is connected.
    void Poll();
    bool Connected() const { return state_ == State::Connected; }
    bool Gone() const { return state_ == State::Gone; }
    // Whether the server has answered its Hello with a Welcome.
    bool Welcomed() const { return welcomed_; }

    // Queues a reliable packet of `bytes` bytes, longer than one fragment, and takes its last
    // fragment out before it is sent.
    void SendUnfinished(std::size_t bytes);

private:
    enum class State : std::uint8_t { Connecting, Connected, Gone };

    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    State state_ = State::Connecting;
    bool welcomed_ = false;
};

}  // namespace TestSupport
