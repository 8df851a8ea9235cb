// The room service inside the process: the core and any number of in-memory client links,
// moved on only by Advance, so that a run with the same seed and steps is the same every time.
//
// Links can delay, jitter, lose and duplicate packets (LinkConditions), and tests can hold back or
// drop a chosen reply to one client, or cut a connection.
#pragma once

#include "server/core/RoomService.h"
#include "server/loopback/LinkConditions.h"
#include "server/loopback/LoopbackLink.h"

#include "platform/net/wire/protocol.pb.h"

#include <cstdint>
#include <memory>

namespace Server {

class LoopbackNetwork;

struct LoopbackDesc {
    ServiceSettings settings{};
    std::uint64_t seed = 1;
    LinkConditions conditions{};  // of every new link, unless CreateLink is given others
    std::shared_ptr<spdlog::logger> logger;  // null: spdlog's default logger
};

class LoopbackService {
public:
    using Kind = Net::Wire::ServerMessage::KindCase;

    explicit LoopbackService(LoopbackDesc desc = {});
    ~LoopbackService();
    LoopbackService(const LoopbackService&) = delete;
    LoopbackService& operator=(const LoopbackService&) = delete;

    // A new, not yet connected link for one client.
    std::unique_ptr<LoopbackLink> CreateLink();
    std::unique_ptr<LoopbackLink> CreateLink(LinkConditions conditions);

    // Moves time on: packets arrive, the service handles them and ticks at its tick rate.
    void Advance(Time dt);
    void AdvanceTo(Time time);
    Time Now() const;

    RoomService& Service();

    // Test controls, by link id -------------------------------------------------------------------
    void SetConditions(PeerId link, LinkConditions conditions);
    // The next message of `kind` the service sends to the link is kept back until ReleaseHeld.
    void HoldNext(PeerId link, Kind kind);
    // The next message of `kind` the service sends to the link is lost.
    void DropNext(PeerId link, Kind kind);
    // Sends the held messages now, in the order they were held.
    void ReleaseHeld(PeerId link);
    // Cuts the connection at once: the client sees a time-out, the service a lost connection.
    void DropConnection(PeerId link);

private:
    std::shared_ptr<LoopbackNetwork> network_;
};

}  // namespace Server
