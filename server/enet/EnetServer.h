// The room service over UDP: ENet hosts (gates, see EnetGate) that feed the core with connections
// and packets, and the time; the server ticks the core at its tick rate and hands each gate what
// the core sends to its connections.
//
// With one I/O thread, one thread does it all. With more, each I/O thread reads and writes a gate
// of its own, all on the same port, and one room thread runs the service, its ticks and matchmaking
// for every client, whatever gate took it: the threads trade events and outgoing packets through
// queues.
//
// A few slots past max-peers let a client over the limit hear that the server is full; so do new
// clients while the server is busy (late ticks, or more of a core used by its busiest thread than
// busy-cpu-percent), until its load eases, and, while it is not, those past what that core would
// hold at busy-cpu-percent from what the players in its rooms cost (LoadCap).
#pragma once

#include "server/core/RoomService.h"

#include "server/enet/EnetGate.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Server {

struct EnetServerDesc {
    std::string bind = "0.0.0.0";  // address to listen on
    std::uint16_t port = 5055;     // 0: any free port (see Port())
    ServiceSettings settings{};
    std::uint32_t peerTimeoutMs = 10000;  // a client silent this long is dropped
    std::shared_ptr<spdlog::logger> logger;  // null: spdlog's default logger
    std::function<Time()> clock;  // null: a steady clock from the server's start; called from every thread
    int threads = 1;  // I/O threads, each with an ENet host of its own on the port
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

    // Handles network events and ticks until `stop` becomes true; the I/O threads, when there
    // are more than one, run until then and are joined before it returns.
    void Run(const std::atomic<bool>& stop);
    // On the calling thread alone, for every gate: waits up to `wait` (never past the next tick)
    // for network events, handles them, and ticks when a tick is due.
    void Step(std::chrono::milliseconds wait);

    // The service and the gates may be looked at while Run is not running.
    RoomService& Service() { return service_; }
    // Bytes of unfinished incoming packets the hosts hold.
    std::size_t HeldBytes() const;
    // The connections each gate holds.
    std::vector<std::size_t> GatePeerCounts() const;

private:
    struct Lane;  // a gate, with its thread and what the two threads hand each other

    Time Now() const;
    // How long the room thread waits between reads: gather-us, shorter while connections are being
    // made (in a gate's handshake, or not yet in a room).
    Time Gather() const;
    // Reads the gate's network events into `events`, and sweeps it once a tick.
    void Pump(Lane& lane, std::uint32_t timeoutMs, Time deadline, std::vector<GateEvent>& events);
    // Hands the events to the service, and frees them.
    void Handle(std::vector<GateEvent>& events);
    // Ticks when a tick is due (else sends the urgent replies), and sorts what the service sends
    // by gate.
    void Advance();
    // One I/O thread, and the room thread beside them.
    void RunLane(Lane& lane, const std::atomic<bool>& stop);
    void RunRooms(const std::atomic<bool>& stop);
    void SleepUntil(Time until) const;
    // Ticks that run late, several in a row, or a second in which the busiest thread used more of
    // its core than busy-cpu-percent make the service refuse more clients than it holds, until the
    // load eases.
    void WatchLoad(Time late, Time now);
    void Busy(const std::string& why);
    // CPU seconds of this thread, then of each I/O thread running.
    std::vector<double> ThreadCpuSeconds() const;

    EnetServerDesc desc_;
    std::shared_ptr<spdlog::logger> logger_;
    RoomService service_;
    AddressTally addresses_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::uint16_t port_ = 0;
    std::vector<GateEvent> events_;  // being handed to the service
    std::mutex inboxLock_;  // guards inbox_, events from the I/O threads
    std::condition_variable inboxFilled_;
    std::vector<GateEvent> inbox_;
    Time nextTick_{0};  // of the next slice of the tick
    std::uint32_t slice_ = 0;
    bool capped_ = false;  // the service takes no more clients than it held when it got busy
    int lateTicks_ = 0;  // in a row
    Time loadSince_{0};
    std::vector<double> loadCpu_;  // the threads' CPU seconds at loadSince_; empty before the first
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    Outbox out_;
};

}  // namespace Server
