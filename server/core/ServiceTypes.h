// The small types through which a transport talks to the room service.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace Server {

// Time since the service started, given by the transport on every call; the service reads no clock.
using Time = std::chrono::microseconds;

// A transport's name for one connection; never reused while the service runs.
using PeerId = std::uint32_t;

// Reliable packets arrive once and in order; unreliable ones may be lost or come late.
enum class Channel : std::uint8_t { Reliable, Unreliable };

struct OutgoingPacket {
    PeerId peer = 0;
    Channel channel = Channel::Reliable;
    std::vector<std::uint8_t> bytes;
};

// What the service hands to its transport: packets to send, then connections to close (after
// their last packets have gone).
struct Outbox {
    std::vector<OutgoingPacket> packets;
    std::vector<PeerId> closes;
    // Buffers the transport gives back: packets are written into them before new ones are made.
    // Clear keeps them.
    std::vector<std::vector<std::uint8_t>> spareBytes;

    void Clear() {
        packets.clear();
        closes.clear();
    }
};

}  // namespace Server
