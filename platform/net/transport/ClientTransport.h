// The client's view of its link to the room service: connect, send packets, poll what arrived.
// The net client owns one; the ENet transport talks UDP, the loopback service links in memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Net {

using Bytes = std::vector<std::uint8_t>;

// Reliable packets arrive once and in order; unreliable ones may be lost, and one older than a
// packet already delivered is dropped.
enum class Delivery : std::uint8_t { Reliable, Unreliable };

enum class TransportState : std::uint8_t { Disconnected, Connecting, Connected };

enum class DisconnectCause : std::uint8_t {
    None,              // never connected, or connected now
    ClientDisconnect,  // Disconnect() was called
    ConnectFailed,     // the service could not be reached: no answer
    HostNotFound,      // the service's host name does not resolve to an address
    Timeout,           // the link went silent
    ServerClosed,      // the service closed the connection
};

const char* ToString(DisconnectCause cause);

struct ReceivedPacket {
    Delivery delivery = Delivery::Reliable;
    Bytes bytes;
};

class ClientTransport {
public:
    virtual ~ClientTransport() = default;

    // Starts connecting; a connection already open is closed first. State() is Connecting until a
    // later Poll finds the link up (Connected) or failed (Disconnected with a cause).
    virtual void Connect() = 0;
    // Closes the link at once (cause ClientDisconnect); nothing more arrives.
    virtual void Disconnect() = 0;
    // Queues one packet; false (and nothing sent) unless Connected.
    virtual bool Send(std::span<const std::uint8_t> bytes, Delivery delivery) = 0;
    // Hands everything queued to the network now instead of at the next Poll.
    virtual void Flush() = 0;
    // Moves the link on and appends every packet that arrived, in arrival order.
    virtual void Poll(std::vector<ReceivedPacket>& received) = 0;
    // Takes back packets that Poll gave and the client has read, and empties `read`; a transport
    // may keep their buffers for later packets.
    virtual void GiveBack(std::vector<ReceivedPacket>& read) { read.clear(); }

    virtual TransportState State() const = 0;
    // Why the last connection ended; None while connecting or connected.
    virtual DisconnectCause Cause() const = 0;
};

}  // namespace Net
