// The room service over UDP: an ENet host that feeds the core with connections, packets and the
// time, ticks it at its tick rate and sends what it hands back.
//
// The host guards what the core never sees: ENet assembles no incoming packet larger than the
// core accepts, keeps at most max-waiting-bytes of unfinished packets per connection (a connection
// that reaches it is dropped with a log line), takes at most max-peers-per-address connections from
// one address, and drops handshakes that do not finish in time, oldest first when there are more
// than max-unverified-peers of them, so that a flood of connection requests leaves the other slots
// to the clients that said Hello. A few slots past max-peers let a client over the limit hear that
// the server is full; so do new clients while the server is busy (late ticks, or more of its core
// used than busy-cpu-percent), until its load eases, and, while it is not, those past what its
// core would hold at busy-cpu-percent at the cost of the clients it holds (LoadCap).
#pragma once

#include "server/core/RoomService.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
    // Host slots past max-peers, so that a client over the limit is told the server is full
    // instead of getting no answer at all.
    static constexpr int kRefusalSlots = 32;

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
    // Ticks that run late, several in a row, or a second of the loop using more of its core than
    // busy-cpu-percent make the service refuse more clients than it holds, until the load eases.
    void WatchLoad(Time late, Time now);
    void Busy(const std::string& why);
    // Sizes the socket's buffers for a burst of packets between two reads.
    void SizeSocketBuffers(int bytes);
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
    Time nextTick_{0};  // of the next slice of the tick
    std::uint32_t slice_ = 0;
    bool capped_ = false;  // the service takes no more clients than it held when it got busy
    int lateTicks_ = 0;  // in a row
    Time loadSince_{0};
    std::optional<double> loadCpu_;  // the loop thread's CPU seconds at loadSince_
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    Outbox out_;
};

}  // namespace Server
