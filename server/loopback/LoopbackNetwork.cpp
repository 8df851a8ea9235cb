/*
 * Runs the room service in simulated time: AdvanceTo plays scheduled events and service ticks in
 * time order, and the clock stands still between its calls. A client's Connect, Send and
 * Disconnect only schedule events, which Process hands to the service when they are due. Route
 * carries the service's answers back into each link's sorted inbox, from which Poll takes what has
 * arrived. Each connection gets a fresh peer number, so late events of an earlier one cannot
 * change the link's new one.
 */
#include "server/loopback/LoopbackNetwork.h"

#include "platform/net/wire/Framing.h"

#include <algorithm>

namespace Server {

namespace {

// Bounds the resend loop in Arrival: even at a loss of 1.0 a reliable packet arrives after 16
// resends.
constexpr int kMaxResends = 16;
// Spare buffers kept: more than a frame's packets both ways.
constexpr std::size_t kMaxSpareBytes = 128;
// A spare buffer is kept only while small, so a burst of large packets is not held on to.
constexpr std::size_t kMaxSpareCapacity = 4 * 1024;

// The order of events_ and of a link's inbox: by arrival, then order of sending.
template <class Entry>
bool Sooner(const Entry& a, const Entry& b) {
    return a.first < b.first;
}
// The standard heap functions keep the largest entry in front; with the comparison turned round,
// that is the earliest event.
template <class Entry>
bool Later(const Entry& a, const Entry& b) {
    return b.first < a.first;
}

// Where the packets due at `now` end in an inbox.
template <class Inbox>
auto DueEnd(Inbox& inbox, Time now) {
    // A binary search, so the inbox must stay sorted by arrival. A packet due exactly at `now`
    // counts as arrived.
    return std::partition_point(inbox.begin(), inbox.end(),
                                [&](const auto& entry) { return entry.first.first <= now; });
}

Channel ChannelOf(Net::Delivery delivery) {
    return delivery == Net::Delivery::Reliable ? Channel::Reliable : Channel::Unreliable;
}

Net::Delivery DeliveryOf(Channel channel) {
    return channel == Channel::Reliable ? Net::Delivery::Reliable : Net::Delivery::Unreliable;
}

}  // namespace

LoopbackNetwork::LoopbackNetwork(ServiceSettings settings, std::uint64_t seed, LinkConditions conditions,
                                 std::shared_ptr<spdlog::logger> logger)
    : service_(settings, std::move(logger)), seed_(seed), defaultConditions_(conditions) {}

// Time ------------------------------------------------------------------------------------------

void LoopbackNetwork::AdvanceTo(Time target) {
    while (true) {
        // An event due at the very time of a tick goes first, so that tick already sees its
        // effect.
        const bool eventFirst = !events_.empty() && events_.front().first.first <= nextTick_;
        const Time at = eventFirst ? events_.front().first.first : nextTick_;
        if (at > target) {
            break;
        }
        now_ = std::max(now_, at);
        if (eventFirst) {
            std::pop_heap(events_.begin(), events_.end(), Later<std::pair<Stamp, Event>>);
            // The event leaves the heap before Process runs, since Process may schedule others and
            // so move the vector's elements.
            Event event = std::move(events_.back().second);
            events_.pop_back();
            Process(event);
            KeepSpare(std::move(event.bytes));
        } else {
            service_.Tick(nextTick_, out_);
            Route(out_);
            nextTick_ += service_.TickInterval();
        }
    }
    // A target behind the clock leaves it where it is.
    now_ = std::max(now_, target);
}

// The running stamp breaks ties: two events due at the same time run in the order they were
// scheduled.
void LoopbackNetwork::Schedule(Time at, Event event) {
    events_.emplace_back(Stamp{at, nextStamp_++}, std::move(event));
    std::push_heap(events_.begin(), events_.end(), Later<std::pair<Stamp, Event>>);
}

// The spare buffers live in out_, which the service fills too. A spare still has its old contents,
// so the caller must overwrite them, as Send does with assign; with none left, the result is an
// empty vector.
std::vector<std::uint8_t> LoopbackNetwork::SpareBytes() {
    std::vector<std::vector<std::uint8_t>>& spare = out_.spareBytes;
    if (spare.empty()) {
        return {};
    }
    std::vector<std::uint8_t> bytes = std::move(spare.back());
    spare.pop_back();
    return bytes;
}

void LoopbackNetwork::KeepSpare(std::vector<std::uint8_t> bytes) {
    // A moved-from or never filled vector has no capacity and would only take up a place. What is
    // not kept is freed on return.
    const bool kept = bytes.capacity() > 0 && bytes.capacity() <= kMaxSpareCapacity;
    if (kept && out_.spareBytes.size() < kMaxSpareBytes) {
        out_.spareBytes.push_back(std::move(bytes));
    }
}

void LoopbackNetwork::Process(Event& event) {
    // Null when the client has since disconnected, reconnected or been removed; each case below
    // decides whether that matters.
    Link* link = FindByPeer(event.peer);
    switch (event.type) {
        case EventType::ConnectRequest:
            if (link != nullptr) {
                service_.Connect(event.peer, now_);
                // The client learns of the connection a full round trip after asking: with a delay
                // of 30 ms the service hears at 30 ms and the link turns Connected at 60 ms.
                Schedule(now_ + link->conditions.delay, Event{EventType::Accepted, event.link, event.peer});
            }
            break;
        case EventType::Accepted:
            if (link != nullptr && link->state == Net::TransportState::Connecting) {
                link->state = Net::TransportState::Connected;
            }
            break;
        case EventType::ToServer:
            // The link is not needed here: a packet sent before its client disconnected still
            // reaches the service.
            service_.Receive(event.peer, event.bytes, event.channel, now_);
            // Urgent replies set out now instead of waiting for the next tick.
            service_.FlushUrgent(now_, out_);
            Route(out_);
            break;
        case EventType::ClientGone:
            service_.Disconnect(event.peer, now_);
            peerLinks_.erase(event.peer);
            break;
        case EventType::ClosedByServer:
            // The link was looked up above, so dropping its number here does not lose it.
            peerLinks_.erase(event.peer);
            if (link != nullptr) {
                // What the service sent before closing still arrives; nothing after.
                link->inbox.erase(DueEnd(link->inbox, now_), link->inbox.end());
                // Poll does not look at the state, so packets that arrived before the close can
                // still be read afterwards.
                link->state = Net::TransportState::Disconnected;
                link->cause = Net::DisconnectCause::ServerClosed;
                link->peer = 0;
            }
            break;
    }
}

// Links -----------------------------------------------------------------------------------------

LoopbackNetwork::Link* LoopbackNetwork::Find(PeerId link) {
    const auto found = links_.find(link);
    return found == links_.end() ? nullptr : &found->second;
}

const LoopbackNetwork::Link* LoopbackNetwork::Find(PeerId link) const {
    const auto found = links_.find(link);
    return found == links_.end() ? nullptr : &found->second;
}

LoopbackNetwork::Link* LoopbackNetwork::FindByPeer(PeerId peer) {
    const auto found = peerLinks_.find(peer);
    if (found == peerLinks_.end()) {
        return nullptr;
    }
    Link* link = Find(found->second);
    // The number may outlive its connection in peerLinks_. If link 1 reconnects and goes from peer
    // 4 to 5, an event for 4 still leads to link 1, but the mismatch makes it null.
    return link != nullptr && link->peer == peer ? link : nullptr;
}

PeerId LoopbackNetwork::AddLink(std::optional<LinkConditions> conditions) {
    const PeerId id = nextLink_++;
    Link& link = links_[id];
    link.conditions = conditions.value_or(defaultConditions_);
    // Each link draws from a sequence of its own, so traffic on one does not change the losses of
    // another, and the same seed and id repeat the same draws.
    link.random.seed(seed_ ^ (0x9E3779B97F4A7C15ull * id));
    return id;
}

void LoopbackNetwork::RemoveLink(PeerId id) {
    // Must come before the erase, as it needs the link's delay and peer. The ClientGone event it
    // schedules works without the link.
    Disconnect(id, Net::DisconnectCause::ClientDisconnect);
    links_.erase(id);
}

void LoopbackNetwork::SetConditions(PeerId id, LinkConditions conditions) {
    if (Link* link = Find(id)) {
        // Packets already on their way keep the arrival time they were given.
        link->conditions = conditions;
    }
}

void LoopbackNetwork::Connect(PeerId id) {
    Link* link = Find(id);
    if (link == nullptr) {
        return;
    }
    // Does nothing on an unconnected link. Otherwise the old connection's ClientGone has the same
    // delay and a lower stamp than the new ConnectRequest, so the service sees the old peer leave
    // first.
    Disconnect(id, Net::DisconnectCause::ClientDisconnect);
    link->peer = nextPeer_++;
    peerLinks_[link->peer] = id;
    link->state = Net::TransportState::Connecting;
    link->cause = Net::DisconnectCause::None;
    // Messages held from the last connection are dropped, but the rules stay, so a HoldNext made
    // before connecting applies to the new connection.
    link->held.clear();
    Schedule(now_ + link->conditions.delay, Event{EventType::ConnectRequest, id, link->peer});
}

// The client's side ends at once, unread packets included, while the service hears of it one delay
// later. Peer 0 marks a link without a connection, so a second call changes nothing and the first
// cause stands.
void LoopbackNetwork::Disconnect(PeerId id, Net::DisconnectCause cause) {
    Link* link = Find(id);
    if (link == nullptr || link->peer == 0) {
        return;
    }
    Schedule(now_ + link->conditions.delay, Event{EventType::ClientGone, id, link->peer});
    link->peer = 0;
    link->state = Net::TransportState::Disconnected;
    link->cause = cause;
    link->inbox.clear();
}

bool LoopbackNetwork::Send(PeerId id, std::span<const std::uint8_t> bytes, Net::Delivery delivery) {
    Link* link = Find(id);
    if (link == nullptr || link->state != Net::TransportState::Connected) {
        return false;
    }
    const Channel channel = ChannelOf(delivery);
    const std::optional<Time> arrival = Arrival(*link, channel, link->lastReliableToServer);
    if (!arrival) {
        return true;  // lost on the way, as UDP would lose it
    }
    Event event{EventType::ToServer, id, link->peer, channel, SpareBytes()};
    event.bytes.assign(bytes.begin(), bytes.end());
    // Draw gives 0 up to but not including 1, so a chance of 0 never duplicates and 1 always does.
    // The copy comes one microsecond later, and is scheduled first because the original's bytes
    // are moved away below.
    if (channel == Channel::Unreliable && Draw(*link) < link->conditions.duplicate) {
        Schedule(*arrival + Time{1}, event);
    }
    Schedule(*arrival, std::move(event));
    return true;
}

void LoopbackNetwork::Poll(PeerId id, std::vector<Net::ReceivedPacket>& received) {
    Link* link = Find(id);
    if (link == nullptr) {
        return;
    }
    // Packets still on their way stay in the inbox for a later Poll. The buffers of those read
    // move to the caller, who can return them through GiveBack.
    const auto due = DueEnd(link->inbox, now_);
    for (auto it = link->inbox.begin(); it != due; ++it) {
        received.push_back(std::move(it->second));
    }
    link->inbox.erase(link->inbox.begin(), due);
}

void LoopbackNetwork::GiveBack(std::vector<Net::ReceivedPacket>& read) {
    for (Net::ReceivedPacket& packet : read) {
        KeepSpare(std::move(packet.bytes));
    }
    read.clear();
}

Net::TransportState LoopbackNetwork::State(PeerId id) const {
    const Link* link = Find(id);
    return link != nullptr ? link->state : Net::TransportState::Disconnected;
}

Net::DisconnectCause LoopbackNetwork::Cause(PeerId id) const {
    const Link* link = Find(id);
    return link != nullptr ? link->cause : Net::DisconnectCause::None;
}

// Delivery --------------------------------------------------------------------------------------

double LoopbackNetwork::Draw(Link& link) { return static_cast<double>(link.random() >> 11) * 0x1.0p-53; }

// When a packet sent now arrives, or nothing if it is lost, which happens to unreliable ones
// alone. Each loss of a reliable packet costs a resend and a round trip: with a delay of 20 ms, a
// resend of 50 ms and two losses, it takes 20 + 2 x (50 + 40) = 200 ms. `lastReliable` belongs to
// the direction of travel.
std::optional<Time> LoopbackNetwork::Arrival(Link& link, Channel channel, Time& lastReliable) {
    const LinkConditions& conditions = link.conditions;
    Time at = now_ + conditions.delay;
    if (channel == Channel::Reliable) {
        for (int resend = 0; resend < kMaxResends && conditions.loss > 0.0 && Draw(link) < conditions.loss;
             ++resend) {
            at += conditions.resend + 2 * conditions.delay;
        }
        // A reliable packet never overtakes the one sent before it.
        at = std::max(at, lastReliable);
        // Packets pushed to the same time still keep their order, by their stamps.
        lastReliable = at;
        return at;
    }
    if (conditions.loss > 0.0 && Draw(link) < conditions.loss) {
        return std::nullopt;
    }
    if (conditions.jitter.count() > 0) {
        // Both ends are included: a jitter of 3 adds 0, 1, 2 or 3 microseconds, so a later packet
        // may overtake an earlier one.
        at += Time{static_cast<std::int64_t>(link.random() %
                                             static_cast<std::uint64_t>(conditions.jitter.count() + 1))};
    }
    return at;
}

void LoopbackNetwork::Route(Outbox& out) {
    for (OutgoingPacket& packet : out.packets) {
        if (Link* link = FindByPeer(packet.peer)) {
            if (packet.channel == Channel::Reliable && !link->rules.empty() &&
                !ApplyRules(*link, packet.bytes)) {
                // The rules took every message of the batch, so nothing is left to send.
                continue;
            }
            Deliver(*link, packet.channel, std::move(packet.bytes));
        }
    }
    for (const PeerId peer : out.closes) {
        if (Link* link = FindByPeer(peer)) {
            // The link is given as 0 because Process finds it by the peer.
            Schedule(now_ + link->conditions.delay, Event{EventType::ClosedByServer, 0, peer});
        } else {
            // The client has already left, so there is no one to tell and only the number is
            // removed.
            peerLinks_.erase(peer);
        }
    }
    out.Clear();
}

void LoopbackNetwork::Deliver(Link& link, Channel channel, std::vector<std::uint8_t> bytes) {
    const std::optional<Time> arrival = Arrival(link, channel, link.lastReliableToClient);
    if (!arrival) {
        return;
    }
    const auto add = [&](Time at, std::vector<std::uint8_t> packet) {
        std::pair<Stamp, Net::ReceivedPacket> entry{
            Stamp{at, nextStamp_++}, Net::ReceivedPacket{DeliveryOf(channel), std::move(packet)}};
        // Keeps the inbox sorted as DueEnd needs it. The new stamp is the highest yet, so a packet
        // goes behind those due at the same time.
        const auto place = std::upper_bound(link.inbox.begin(), link.inbox.end(), entry,
                                            Sooner<std::pair<Stamp, Net::ReceivedPacket>>);
        link.inbox.insert(place, std::move(entry));
    };
    if (channel == Channel::Unreliable && Draw(link) < link.conditions.duplicate) {
        add(*arrival + Time{1}, bytes);
    }
    add(*arrival, std::move(bytes));
}

// Test controls ---------------------------------------------------------------------------------

bool LoopbackNetwork::ApplyRules(Link& link, std::vector<std::uint8_t>& bytes) {
    Net::Wire::ServerBatch batch;
    std::string whyNot;
    if (!Net::Wire::DecodeBatch(bytes, batch, whyNot)) {
        return true;
    }
    Net::Wire::ServerBatch kept;
    // The rewritten batch keeps its number and time, so to the client it is the same batch with
    // fewer messages.
    kept.set_sequence(batch.sequence());
    kept.set_server_time_ms(batch.server_time_ms());
    bool caught = false;
    for (Net::Wire::ServerMessage& message : *batch.mutable_messages()) {
        const auto rule = std::find_if(link.rules.begin(), link.rules.end(),
                                       [&](const Rule& r) { return r.kind == message.kind_case(); });
        if (rule == link.rules.end()) {
            *kept.add_messages() = std::move(message);
            continue;
        }
        caught = true;
        if (rule->hold) {
            link.held.push_back(std::move(message));
        }
        // A rule catches one message. With a hold and then a drop for the same kind, the first
        // such message is held and the second dropped.
        link.rules.erase(rule);
    }
    // Without a match the original bytes go out as they were, even though the messages have been
    // moved out of `batch`.
    if (!caught) {
        return true;
    }
    if (kept.messages_size() == 0) {
        return false;
    }
    bytes = Net::Wire::EncodeBatch(kept);
    return true;
}

void LoopbackNetwork::HoldNext(PeerId id, Kind kind) {
    if (Link* link = Find(id)) {
        // Rules add up: two calls for one kind catch its next two messages.
        link->rules.push_back({kind, true});
    }
}

void LoopbackNetwork::DropNext(PeerId id, Kind kind) {
    if (Link* link = Find(id)) {
        link->rules.push_back({kind, false});
    }
}

void LoopbackNetwork::ReleaseHeld(PeerId id) {
    Link* link = Find(id);
    if (link == nullptr || link->held.empty() || link->peer == 0) {
        return;
    }
    // Everything held goes out as one new batch with the present time and no sequence set.
    Net::Wire::ServerBatch batch;
    batch.set_server_time_ms(now_.count() / 1000);
    for (Net::Wire::ServerMessage& message : link->held) {
        *batch.add_messages() = std::move(message);
    }
    link->held.clear();
    // Skips Route, so waiting rules do not catch these messages again. They travel like any
    // reliable packet, behind those already on their way.
    Deliver(*link, Channel::Reliable, Net::Wire::EncodeBatch(batch));
}

void LoopbackNetwork::DropConnection(PeerId id) {
    Link* link = Find(id);
    if (link == nullptr || link->peer == 0) {
        return;
    }
    // Unlike in Disconnect, the service is told at once, with no delay, and the client sees a
    // timeout.
    service_.Disconnect(link->peer, now_);
    peerLinks_.erase(link->peer);
    link->peer = 0;
    link->state = Net::TransportState::Disconnected;
    link->cause = Net::DisconnectCause::Timeout;
    link->inbox.clear();
}

}  // namespace Server
