// The room service: transport-agnostic. A transport reports connections and packets with the time
// they happened, and calls Tick at the tick rate to collect one batch per client per channel.
//
// Every message is stamped with its sender's actor number and checked before it changes anything:
// phase, sizes, rate, rights (master-only keys and operations, own player properties, object
// ownership) and ids. A refused message changes nothing and is answered to its sender only.
#pragma once

#include "server/core/EntryPool.h"
#include "server/core/Peer.h"
#include "server/core/RoomDirectory.h"
#include "server/core/ServiceSettings.h"
#include "server/core/ServiceTypes.h"
#include "server/core/ValueRules.h"

#include <cstdint>
#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace spdlog {
class logger;
}

namespace Server {

// The peers a tick flushes: those whose id leaves `index` divided by `count`. A transport may spread
// each tick's sends over the interval, ticking `count` times as often, one slice at a time.
struct TickSlice {
    std::uint32_t index = 0;
    std::uint32_t count = 1;
};

struct ServiceStats {
    std::uint64_t packetsReceived = 0;
    std::uint64_t messagesReceived = 0;
    std::uint64_t messagesRefused = 0;
    std::uint64_t messagesQueued = 0;  // copies queued for clients (a relay to 14 players counts 14)
    std::uint64_t packetsSent = 0;
};

class RoomService {
public:
    // `logger` null: spdlog's default logger.
    explicit RoomService(ServiceSettings settings = {}, std::shared_ptr<spdlog::logger> logger = nullptr);
    ~RoomService();
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    const ServiceSettings& Settings() const { return settings_; }
    Time TickInterval() const;

    // A connection past max-peers, or any while the transport says it is busy, is refused at once
    // as "server full".
    void Connect(PeerId peer, Time now);
    // Connections past `cap` are refused as "server full" too: the transport lowers it to the
    // clients it holds when it finds itself busy, so that the rooms already open keep their pace.
    void SetPeerCap(std::size_t cap) { peerCap_ = cap; }
    // The connection is gone (closed by the client or lost); the player leaves its room.
    void Disconnect(PeerId peer, Time now);
    void Receive(PeerId peer, std::span<const std::uint8_t> packet, Channel channel, Time now);
    // Every client's queued messages as at most one reliable and one unreliable packet, then the
    // connections the service closes; only the clients of `slice`.
    void Tick(Time now, Outbox& out, TickSlice slice = {});
    // The same for clients waiting for a reply that should not wait for the tick (Pong).
    void FlushUrgent(Time now, Outbox& out);
    // Clients waiting for that.
    std::size_t UrgentCount() const { return urgent_.size(); }

    std::size_t PeerCount() const { return peers_.size(); }
    // Clients in a room; the others are on their way in or out.
    std::size_t PlayersInRooms() const { return playersInRooms_; }
    // Clients welcomed and in no room (browsing the rooms); a walk of every client.
    std::size_t PeersInLobby() const;
    // The service has answered the connection: welcomed its Hello, or refused it (it closes at its
    // next tick).
    bool IsAnswered(PeerId peer) const;
    std::size_t RoomCount() const { return rooms_.Count(); }
    const Room* FindRoom(const std::string& appVersion, const std::string& name) const {
        return rooms_.Find(appVersion, name);
    }
    const ServiceStats& Stats() const { return stats_; }

private:
    using ClientMessage = Net::Wire::ClientMessage;

    void Advance(Time now);
    std::int64_t ServerTimeMs() const;
    void Flush(Peer& peer, Outbox& out);

    void Dispatch(Peer& peer, ClientMessage& message);
    Refusal Handle(Peer& peer, ClientMessage& message);

    // Handlers, one per client message. Each checks what it reads before it changes anything.
    void OnHello(Peer& peer, const Net::Wire::Hello& hello);
    Refusal OnPing(Peer& peer, const Net::Wire::Ping& ping);
    Refusal OnSetNickname(Peer& peer, const Net::Wire::SetNickname& request);
    Refusal OnJoinRandomRoom(Peer& peer, const Net::Wire::JoinRandomRoom& request);
    Refusal OnJoinRoom(Peer& peer, const Net::Wire::JoinRoom& request);
    Refusal OnCreateRoom(Peer& peer, const Net::Wire::CreateRoom& request);
    Refusal OnLeaveRoom(Peer& peer);
    Refusal OnSetRoomProperties(Peer& peer, Net::Wire::SetRoomProperties& request);
    Refusal OnSetPlayerProperties(Peer& peer, Net::Wire::SetPlayerProperties& request);
    Refusal OnSetRoomFlags(Peer& peer, const Net::Wire::SetRoomFlags& request);
    Refusal OnChangeMaster(Peer& peer, const Net::Wire::ChangeMaster& request);
    Refusal OnCreateObject(Peer& peer, Net::Wire::CreateObject& request);
    Refusal OnDestroyObject(Peer& peer, const Net::Wire::DestroyObject& request);
    Refusal OnRemoteCall(Peer& peer, Net::Wire::RemoteCall& call);
    // Puts the room's number in place of the call's method name, numbering a new name (and telling
    // the room) while the room numbers names.
    void NumberCall(Room& room, Net::Wire::RemoteCall& call);
    Refusal OnStateUpdate(Peer& peer, Net::Wire::StateUpdate& update);

    Refusal CheckRoomOptions(const Net::Wire::RoomOptions& options) const;
    // Refuses growing the bytes every player's additions share to `roomAfter`, or what `peer` has put
    // into its room to `shareAfter`, past their budgets; shrinking is always allowed.
    Refusal CheckBytes(const Peer& peer, std::size_t roomAfter, std::size_t shareAfter) const;
    // What `peer` has put into its room, its player properties included.
    static std::size_t ShareBytes(const Peer& peer);
    void Enter(Peer& peer, Room& room);
    // Takes the player out of its room: its objects go, the others are told, a new master is named.
    void LeaveRoom(Peer& peer);
    // Refuses the connection: the packets queued so far go out at the next tick, then it closes.
    void Close(Peer& peer);

    void SendTo(Peer& peer, const Net::Wire::ServerMessage& message);
    void SendToRoom(const Room& room, const Net::Wire::ServerMessage& message, std::int32_t exceptActor = 0);
    void Refuse(Peer& peer, const Refusal& refusal, std::uint32_t messageKind);
    void FailRoomRequest(Peer& peer, Net::Wire::RoomRequest request, const Refusal& refusal);
    void RefuseHello(Peer& peer, const Refusal& refusal);
    bool LogAllowed(Peer& peer);

    ServiceSettings settings_;
    std::shared_ptr<spdlog::logger> logger_;
    ValueRules rules_;
    RoomDirectory rooms_;
    std::map<PeerId, std::unique_ptr<Peer>> peers_;  // by id, so every tick flushes in the same order
    std::vector<PeerId> urgent_;  // peers with a reply that should not wait for the tick
    std::size_t playersInRooms_ = 0;
    Time now_{0};
    std::size_t peerCap_ = SIZE_MAX;
    ServiceStats stats_;
    EntryPool entries_;
    // The first block of the arena each received batch is read onto: a steady batch fits in it, so
    // reading and relaying one allocates nothing.
    std::vector<char> receiveBlock_ = std::vector<char>(16 * 1024);
};

}  // namespace Server
