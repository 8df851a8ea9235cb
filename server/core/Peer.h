// One client connection as the service sees it: its phase, its room and actor, its queues and limits.
#pragma once

#include "server/core/PeerOutbox.h"
#include "server/core/PropertyStore.h"
#include "server/core/RateLimiter.h"
#include "server/core/ServiceSettings.h"

#include <cstdint>
#include <string>

namespace Server {

class Room;

enum class PeerPhase : std::uint8_t {
    Connected,  // waiting for Hello
    Lobby,      // welcomed, not in a room
    InRoom,
    Closing,    // refused; its last packets go out at the next tick, then the connection closes
};

struct Peer {
    Peer(PeerId peerId, const ServiceSettings& settings, Time now)
        : id(peerId),
          connectedAt(now),
          messages(settings.messagesPerSecond, settings.messageBurst, now),
          bytes(settings.bytesPerSecond, settings.byteBurst, now),
          refusals(settings.refusalsPerSecond, settings.refusalsPerSecond, now) {}

    PeerId id;
    Time connectedAt;
    PeerPhase phase = PeerPhase::Connected;
    std::string appVersion;
    std::string nickname;
    Room* room = nullptr;    // set while InRoom
    std::int32_t actor = 0;  // actor number in `room`
    PropertyStore properties;  // player properties in `room`
    RateLimiter messages;
    RateLimiter bytes;
    RateLimiter refusals;  // refusals answered and logged; the rest are only counted
    std::uint64_t silentRefusals = 0;
    PeerOutbox outbox;
    bool urgent = false;  // a reply (Pong) that should not wait for the tick
    bool snapshotQueued = false;  // JoinedRoom not flushed yet: no state may overtake it
    bool sawUnreliable = false;
    std::uint32_t lastUnreliableSequence = 0;
};

}  // namespace Server
