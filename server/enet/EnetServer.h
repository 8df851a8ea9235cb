// The room service over UDP: an ENet host that feeds the core with connections, packets and the
// time, ticks it at its tick rate and sends what it hands back.
#pragma once

#include "server/core/RoomService.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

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

private:
    Time Now() const;
    void Handle(const _ENetEvent& event);
    void Send(Outbox& out);

    EnetServerDesc desc_;
    std::shared_ptr<spdlog::logger> logger_;
    RoomService service_;
    _ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    std::map<PeerId, _ENetPeer*> peers_;
    PeerId nextPeer_ = 1;
    Time nextTick_{0};
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    Outbox out_;
};

}  // namespace Server
