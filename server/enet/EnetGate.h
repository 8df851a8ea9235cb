// One ENet host of the room server: it reads and writes the UDP socket, keeps the guards the room
// service never sees, and turns what happens on its connections into events for the service. A
// server with several I/O threads runs one gate per thread, all on the same port (SO_REUSEPORT:
// the kernel keeps each client's datagrams on one socket, by its address and port); a gate is used
// by one thread at a time.
//
// The guards: ENet assembles no incoming packet larger than the service accepts, keeps at most
// max-waiting-bytes of unfinished packets per connection (a connection that reaches it is dropped
// with a log line), takes at most max-peers-per-address connections from one address, and drops
// handshakes that do not finish in time, and connections the service has not answered yet oldest
// first when there are more than the gate's share of max-unverified-peers, so that a flood of
// connection requests leaves the other slots to the clients that said Hello. A connection the
// service has answered, welcomed or refused, is no longer unverified: a burst of newcomers that
// the service refuses as full hears so, instead of being dropped without a word, and takes no
// share from those behind it. max-peers-per-address holds across the gates (AddressTally) as well.
#pragma once

#include "server/core/ServiceSettings.h"
#include "server/enet/AddressTally.h"
#include "server/core/ServiceTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;

namespace spdlog {
class logger;
}

namespace Server {

// A packet as ENet received it, freed with its last owner.
struct EnetPacketFree {
    void operator()(_ENetPacket* packet) const;
};
using ReceivedPacket = std::unique_ptr<_ENetPacket, EnetPacketFree>;

// What happened on one connection of a gate, for the room service.
struct GateEvent {
    enum class Kind : std::uint8_t { Connect, Receive, Disconnect };
    Kind kind = Kind::Connect;
    PeerId peer = 0;
    Channel channel = Channel::Reliable;
    ReceivedPacket packet;  // Receive only

    std::span<const std::uint8_t> Bytes() const;
};

// What the service hands back to one gate: packets, then connections to close (after their last
// packets), and the connections it has answered since, welcomed or refused (no longer unverified).
struct GateOutbox {
    std::vector<OutgoingPacket> packets;
    std::vector<PeerId> closes;
    std::vector<PeerId> answered;

    bool Empty() const { return packets.empty() && closes.empty() && answered.empty(); }
    // Appends `more` and empties it.
    void Take(GateOutbox& more);
};

struct EnetGateDesc {
    ServiceSettings settings{};
    std::uint32_t index = 0;     // of this gate among the server's `count`: it numbers its
    std::uint32_t count = 1;     // connections index + 1, index + 1 + count, ... (see GateOf)
    std::size_t slots = 0;       // ENet peer slots of this host
    int unverifiedLimit = 0;     // this gate's share of max-unverified-peers
    std::uint32_t peerTimeoutMs = 10000;
    std::shared_ptr<spdlog::logger> logger;
    std::function<Time()> clock;  // the server's; called from the gate's thread
    AddressTally* addresses = nullptr;  // the server's, shared by its gates

};

class EnetGate {
public:
    // How the gate's socket holds its port: alone, or shared with the server's other gates (the
    // first checks that nobody holds the port yet, since any socket of the same user that asks to
    // share it could otherwise join in).
    enum class Share : std::uint8_t { None, First, Join };

    explicit EnetGate(EnetGateDesc desc);
    ~EnetGate();
    EnetGate(const EnetGate&) = delete;
    EnetGate& operator=(const EnetGate&) = delete;

    // The gate that numbered `peer`, among `count`.
    static std::uint32_t GateOf(PeerId peer, std::uint32_t count) { return (peer - 1) % count; }

    // Creates the host and binds it to the address; false (with a log line) when it cannot.
    bool Open(const std::string& bind, std::uint16_t port, Share share);
    std::uint16_t Port() const { return port_; }

    // Waits up to `timeoutMs` for a datagram, or for `wake` (an eventfd) to be signalled, and
    // clears the signal.
    void Wait(std::uint32_t timeoutMs, int wake);
    // Waits up to `timeoutMs` for the first datagram, then reads every one waiting, until the clock
    // passes `deadline`, appending what happened to `events`. Every packet waiting is read before
    // anything is sent, since each flush walks all of ENet's peer slots.
    void Receive(std::uint32_t timeoutMs, Time deadline, std::vector<GateEvent>& events);
    // Queues the packets on their connections and sends them, closes what the service closes.
    void Send(GateOutbox& out);
    // Drops what the guards refuse (connections holding too much, handshakes too old or too many,
    // closed connections that linger); a dropped connection the service knew is a Disconnect event.
    void Sweep(std::vector<GateEvent>& events);

    // Bytes of incoming packets the host holds unfinished.
    std::size_t HeldBytes() const;
    // Connections the service knows.
    std::size_t PeerCount() const { return peers_.size(); }
    // Connections in their handshake or not yet answered, at the last Sweep; read from any thread.
    std::size_t Unverified() const { return unverified_.load(std::memory_order_relaxed); }

private:
    // Where a connection slot is in its life, as the guards see it.
    enum class SlotStage : std::uint8_t { Free, Handshake, Unanswered, Answered, Closing };
    struct SlotWatch {
        SlotStage stage = SlotStage::Free;
        std::uint32_t connectId = 0;
        Time since{0};  // when the slot entered its stage (a handshake's start for Unanswered)
    };

    // Reads one event; false when none came within `timeoutMs`.
    bool ReadOne(std::uint32_t timeoutMs, std::vector<GateEvent>& events);
    // Sizes the socket's buffers for a burst of packets between two reads.
    void SizeSocketBuffers(int bytes);
    SlotStage StageOf(const _ENetPeer& peer) const;
    // Forgets the connection and frees its slot at once.
    void Drop(_ENetPeer& peer, std::vector<GateEvent>& events);
    // Forgets a connection the service knows, and counts it off its address; false if unknown.
    bool Forget(PeerId id);

    EnetGateDesc desc_;
    PeerId nextPeer_;
    _ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    std::map<PeerId, _ENetPeer*> peers_;  // those the service knows
    std::set<PeerId> answered_;
    std::vector<SlotWatch> slots_;  // by ENet slot
    std::uint64_t droppedHandshakes_ = 0;  // since the last log line about them
    std::atomic<std::size_t> unverified_{0};
    Time nextDropLog_{0};
};

}  // namespace Server
