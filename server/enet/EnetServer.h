// The room service over UDP: an ENet host that feeds the core with connections, packets and the
// time, ticks it at its tick rate and sends what it hands back.
//
// The host guards what the core never sees: ENet assembles no incoming packet larger than the
// core accepts, keeps at most max-waiting-bytes of unfinished packets per connection (a connection
// that reaches it is dropped with a log line), takes at most max-peers-per-address connections from
// one address, and drops handshakes that do not finish in time, oldest first when there are more
// than max-unverified-peers of them, so that a flood of connection requests leaves the other slots
// to the clients that said Hello.
#pragma once

#include "server/core/RoomService.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace Server {

struct EnetServerDesc {
    std::string bind = "0.0.0.0";  // address to listen on
    std::uint16_t port = 5055;     // 0: any free port (see Port())
    ServiceSettings settings{};
    std::uint32_t peerTimeoutMs = 10000;  // a client silent this long is dropped
    std::shared_ptr<spdlog::logger> logger;  // null: spdlog's default logger
    std::function<Time()> clock;  // null: a steady clock from the server's start
};

class EnetServer {
public:
    explicit EnetServer(EnetServerDesc desc);
    ~EnetServer();
    EnetServer(const EnetServer&) = delete;
    EnetServer& operator=(const EnetServer&) = delete;

    // Binds the address; false (with a log line) when it cannot.
    bool Start();
    std::uint16_t Port() const { return port_; }

    // Handles network events and ticks until `stop` becomes true.
    void Run(const std::atomic<bool>& stop);
    // Waits up to `wait` (never past the next tick) for network events, handles them, and ticks
    // when a tick is due.
    void Step(std::chrono::milliseconds wait);

    RoomService& Service() { return service_; }
    // Bytes of incoming packets the host holds, unfinished or not yet handed to the service.
    std::size_t HeldBytes() const;

private:
    // Where a connection slot is in its life, as the guards see it.
    enum class SlotStage : std::uint8_t { Free, Handshake, Unwelcomed, Welcomed, Closing };
    struct SlotWatch {
        SlotStage stage = SlotStage::Free;
        std::uint32_t connectId = 0;
        Time since{0};  // when the slot entered its stage (a handshake's start for Unwelcomed)
    };

    Time Now() const;
    void Handle(const _ENetEvent& event);
    void Send(Outbox& out);
    SlotStage StageOf(const _ENetPeer& peer) const;
    // Drops what the guards refuse: connections holding too much, handshakes too old or too many,
    // closed connections that linger.
    void Sweep(Time now);
    // Forgets the connection (the service too) and frees its slot at once.
    void Drop(_ENetPeer& peer);

    EnetServerDesc desc_;
    std::shared_ptr<spdlog::logger> logger_;
    RoomService service_;
    _ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    std::map<PeerId, _ENetPeer*> peers_;
    std::vector<SlotWatch> slots_;  // by ENet slot
    std::uint64_t droppedHandshakes_ = 0;  // since the last log line about them
    Time nextDropLog_{0};
    PeerId nextPeer_ = 1;
    Time nextTick_{0};
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    Outbox out_;
};

}  // namespace Server
