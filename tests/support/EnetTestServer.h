// The room service on a real UDP socket for tests: ENet on 127.0.0.1 at a port the system picks.
// It runs on the test's own clock: every Pump passes the harness time to the service, which reads
// no wall clock, and ticks it at its tick rate.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "server/core/RoomService.h"

struct _ENetHost;
struct _ENetPeer;

namespace TestSupport {

class EnetTestServer {
public:
    explicit EnetTestServer(Server::ServiceSettings settings = {}, std::shared_ptr<spdlog::logger> logger = nullptr);
    ~EnetTestServer();
    EnetTestServer(const EnetTestServer&) = delete;
    EnetTestServer& operator=(const EnetTestServer&) = delete;

    // 0 when the socket could not be opened.
    std::uint16_t port() const { return port_; }
    Server::RoomService& service() { return service_; }

    // Takes what arrived (waiting up to waitMs for the first event), feeds the service, ticks it when
    // due and sends what it produced.
    void Pump(Server::Time now, std::uint32_t waitMs);

private:
    void Send(Server::Outbox& out);

    Server::RoomService service_;
    _ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    std::map<Server::PeerId, _ENetPeer*> peers_;
    Server::PeerId nextPeer_ = 1;
    Server::Time nextTick_{0};
    Server::Outbox out_;
};

}  // namespace TestSupport
