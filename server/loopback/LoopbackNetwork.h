// The inside of the loopback service, shared by the service and its links so that either may go
// first: the core, every link's queues, and the clock that moves packets along.
#pragma once

#include "platform/net/transport/ClientTransport.h"
#include "platform/net/wire/protocol.pb.h"
#include "server/core/RoomService.h"
#include "server/loopback/LinkConditions.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace Server {

class LoopbackNetwork {
public:
    using Kind = Net::Wire::ServerMessage::KindCase;

    LoopbackNetwork(ServiceSettings settings, std::uint64_t seed, LinkConditions conditions,
                    std::shared_ptr<spdlog::logger> logger);

    RoomService& Service() { return service_; }
    Time Now() const { return now_; }
    void AdvanceTo(Time target);

    // Links ------------------------------------------------------------------------------------
    PeerId AddLink(std::optional<LinkConditions> conditions);
    void RemoveLink(PeerId link);
    void SetConditions(PeerId link, LinkConditions conditions);
    void Connect(PeerId link);
    void Disconnect(PeerId link, Net::DisconnectCause cause);
    bool Send(PeerId link, std::span<const std::uint8_t> bytes, Net::Delivery delivery);
    void Poll(PeerId link, std::vector<Net::ReceivedPacket>& received);
    // Keeps the buffers of packets a client has read for the service's next packets.
    void GiveBack(std::vector<Net::ReceivedPacket>& read);
    Net::TransportState State(PeerId link) const;
    Net::DisconnectCause Cause(PeerId link) const;

    // Test controls ----------------------------------------------------------------------------
    void HoldNext(PeerId link, Kind kind);
    void DropNext(PeerId link, Kind kind);
    void ReleaseHeld(PeerId link);
    void DropConnection(PeerId link);

private:
    // What reaches the service (ConnectRequest, ToServer, ClientGone) or the client (Accepted,
    // ClosedByServer) at a given time.
    enum class EventType : std::uint8_t { ConnectRequest, Accepted, ToServer, ClientGone, ClosedByServer };
    struct Event {
        EventType type;
        PeerId link;
        PeerId peer;  // the core's name for the connection the event belongs to
        Channel channel = Channel::Reliable;
        std::vector<std::uint8_t> bytes = {};
    };
    using Stamp = std::pair<Time, std::uint64_t>;  // arrival time, then order of sending

    struct Rule {
        Kind kind;
        bool hold;  // hold back (true) or drop (false)
    };
    struct Link {
        LinkConditions conditions;
        std::mt19937_64 random;
        Net::TransportState state = Net::TransportState::Disconnected;
        Net::DisconnectCause cause = Net::DisconnectCause::None;
        PeerId peer = 0;  // the core's name for the current connection; 0 when there is none
        // By arrival, in a kept vector: the due packets are taken off its front.
        std::vector<std::pair<Stamp, Net::ReceivedPacket>> inbox;
        Time lastReliableToServer{0};
        Time lastReliableToClient{0};
        std::deque<Rule> rules;
        std::vector<Net::Wire::ServerMessage> held;  // reliable messages held back, in order
    };

    Link* Find(PeerId link);
    const Link* Find(PeerId link) const;
    // The link of a core peer, if that peer is still the link's current connection.
    Link* FindByPeer(PeerId peer);
    double Draw(Link& link);
    // When a packet sent now arrives, or nullopt when it is lost.
    std::optional<Time> Arrival(Link& link, Channel channel, Time& lastReliable);
    void Schedule(Time at, Event event);
    // A byte buffer a handled event or a client gave back, or a new one.
    std::vector<std::uint8_t> SpareBytes();
    void KeepSpare(std::vector<std::uint8_t> bytes);
    void Process(Event& event);
    void Route(Outbox& out);
    // Takes the messages the link's rules catch out of a reliable batch; false when none is left.
    bool ApplyRules(Link& link, std::vector<std::uint8_t>& bytes);
    void Deliver(Link& link, Channel channel, std::vector<std::uint8_t> bytes);

    RoomService service_;
    std::uint64_t seed_;
    LinkConditions defaultConditions_;
    std::map<PeerId, Link> links_;
    PeerId nextLink_ = 1;
    PeerId nextPeer_ = 1;
    std::map<PeerId, PeerId> peerLinks_;  // core peer -> link, while the core may still send to it
    // A heap by stamp, soonest first, in a kept vector. The buffers of handled events and read
    // packets are kept in out_.spareBytes for the next packets both ways, so a steady frame
    // allocates nothing here.
    std::vector<std::pair<Stamp, Event>> events_;
    std::uint64_t nextStamp_ = 0;
    Time now_{0};
    Time nextTick_{0};
    Outbox out_;
};

}  // namespace Server
