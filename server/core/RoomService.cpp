// Sections: [Connections and ticks] [Dispatch] [Handshake and lobby] [Room] [Objects and relay]
// [Sending and refusing]
#include "server/core/RoomService.h"

#include "platform/net/wire/Framing.h"
#include "server/core/LogText.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace Server {

using namespace Net::Wire;

namespace {

// A message on the arena Receive read `received` onto: moving what it holds in copies nothing, nor
// does making the message take the heap; the arena frees it when the batch is done.
ServerMessage& RelayOf(const google::protobuf::MessageLite& received) {
    // `received` must itself lie on an arena: with none, CreateMessage would take the heap and
    // nobody here would delete the result.
    return *google::protobuf::Arena::CreateMessage<ServerMessage>(received.GetArena());
}

// A message's kind is the field number of its case in ClientMessage, so the name comes from the
// descriptor. Refusals of a whole packet pass 0, which is no field's number, and are logged as
// "packet".
std::string KindName(std::uint32_t kind) {
    const google::protobuf::FieldDescriptor* field =
        ClientMessage::descriptor()->FindFieldByNumber(static_cast<int>(kind));
    return field != nullptr ? field->name() : std::string("packet");
}

}  // namespace

// rules_ is built from the clamped settings, not from the argument, so settings_ must be declared
// before rules_: members are initialized in the order of their declaration. A null logger falls
// back to spdlog's default one.
RoomService::RoomService(ServiceSettings settings, std::shared_ptr<spdlog::logger> logger)
    : settings_(ServiceSettingsTable::Clamped(settings)),
      logger_(logger ? std::move(logger) : spdlog::default_logger()),
      rules_(settings_) {}

RoomService::~RoomService() = default;

// [Connections and ticks] ---------------------------------------------------------------------

Time RoomService::TickInterval() const { return Time{1'000'000 / settings_.tickRate}; }

// The service's clock only moves forward: an earlier time than the last one leaves now_ as it was.
// The Hello timeout, the rate limits and the stamps sent to clients all read now_, so an entry
// point that is given a time calls this first.
void RoomService::Advance(Time now) { now_ = std::max(now_, now); }

std::int64_t RoomService::ServerTimeMs() const { return now_.count() / 1000; }

// Adds a peer that still has to say Hello; a known id is ignored. The newcomer is counted in
// before the limits are checked, so with maxPeers at 100 the 101st is refused. A refused peer
// stays in peers_ as Closing until its tick has flushed the answer and reported the close.
void RoomService::Connect(PeerId id, Time now) {
    Advance(now);
    if (peers_.contains(id)) {
        return;
    }
    Peer& peer = *peers_.emplace(id, std::make_unique<Peer>(id, settings_, now_)).first->second;
    if (peers_.size() > static_cast<std::size_t>(settings_.maxPeers)) {
        RefuseHello(peer, Refusal::Because(ERROR_SERVER_FULL, "the service holds as many clients as it may"));
    } else if (peers_.size() > peerCap_) {
        RefuseHello(peer, Refusal::Because(ERROR_SERVER_FULL, "the service is too busy for more clients"));
    }
}

// The peer leaves its room before it is erased, because the room holds a plain pointer to it and
// the others must be told. An unknown id does nothing, which covers peers that Tick has already
// erased.
void RoomService::Disconnect(PeerId id, Time now) {
    Advance(now);
    const auto found = peers_.find(id);
    if (found == peers_.end()) {
        return;
    }
    if (found->second->room != nullptr) {
        LeaveRoom(*found->second);
    }
    logger_->info("peer {} disconnected", id);
    peers_.erase(found);
}

std::size_t RoomService::PeersInLobby() const {
    return static_cast<std::size_t>(std::ranges::count_if(
        peers_, [](const auto& entry) { return entry.second->phase == PeerPhase::Lobby; }));
}

bool RoomService::IsAnswered(PeerId id) const {
    const auto found = peers_.find(id);
    return found != peers_.end() && found->second->phase != PeerPhase::Connected;
}

// Takes a packet through its checks in order: size, byte budget, decoding, message count,
// sequence, then a budget for each message. A packet stopped before the loop has none of its
// messages handled; one stopped inside it keeps the effect of those already handled. Unknown and
// Closing peers get no answer.
void RoomService::Receive(PeerId id, std::span<const std::uint8_t> packet, Channel channel, Time now) {
    Advance(now);
    const auto found = peers_.find(id);
    if (found == peers_.end() || found->second->phase == PeerPhase::Closing) {
        return;
    }
    Peer& peer = *found->second;
    ++stats_.packetsReceived;
    if (packet.size() > static_cast<std::size_t>(settings_.maxPacketBytes)) {
        Refuse(peer, Refusal::Because(ERROR_TOO_LARGE, fmt::format("packet of {} bytes", packet.size())), 0);
        return;
    }
    if (!peer.bytes.Take(now_, static_cast<std::int64_t>(packet.size()))) {
        Refuse(peer, Refusal::Because(ERROR_RATE_LIMITED, "bytes per second exceeded; packet dropped"), 0);
        return;
    }
    // The arena starts in receiveBlock_, which is reused for every packet, so Receive must not be
    // entered again while a batch is being handled. The batch and each message made with RelayOf
    // are gone when this function returns; handlers must keep no pointer to them.
    google::protobuf::Arena arena(receiveBlock_.data(), receiveBlock_.size());
    ClientBatch& batch = *google::protobuf::Arena::CreateMessage<ClientBatch>(&arena);
    std::string whyNot;
    if (!DecodeBatch(packet, batch, whyNot)) {
        Refuse(peer, Refusal::Because(ERROR_MALFORMED, "unreadable packet: " + whyNot), 0);
        return;
    }
    if (batch.messages_size() > settings_.maxMessagesPerPacket) {
        Refuse(peer,
               Refusal::Because(ERROR_TOO_LARGE,
                                fmt::format("{} messages in one packet", batch.messages_size())),
               0);
        return;
    }
    if (channel == Channel::Unreliable) {
        // Only the newest state counts: a batch that arrives after a newer one is stale.
        if (peer.sawUnreliable && !IsNewerSequence(batch.sequence(), peer.lastUnreliableSequence)) {
            return;
        }
        peer.sawUnreliable = true;
        peer.lastUnreliableSequence = batch.sequence();
    }
    for (ClientMessage& message : *batch.mutable_messages()) {
        // A message can end the connection, as a refused Hello does; the rest of the packet is
        // then dropped. Close only marks the peer, so `peer` stays valid through the loop.
        if (peer.phase == PeerPhase::Closing) {
            return;
        }
        if (!peer.messages.Take(now_)) {
            Refuse(
                peer,
                Refusal::Because(ERROR_RATE_LIMITED, "messages per second exceeded; rest of packet dropped"),
                static_cast<std::uint32_t>(message.kind_case()));
            return;
        }
        ++stats_.messagesReceived;
        Dispatch(peer, message);
    }
}

// Flushes one slice of the peers, refuses those that gave no Hello in time and erases the closing
// ones. With count 4 and index 1 it serves peers 1, 5, 9 and so on, so the caller has to go
// through indexes 0 to 3 to reach everybody. A count of 1 means all peers at once.
void RoomService::Tick(Time now, Outbox& out, TickSlice slice) {
    Advance(now);
    // The slice's peers are flushed below: they wait for no urgent flush after it. Without this, a
    // server whose every turn ticks a slice would add each ping's peer again and again.
    std::erase_if(urgent_, [slice](PeerId id) { return slice.count <= 1 || id % slice.count == slice.index; });
    const Time helloLimit = std::chrono::milliseconds{settings_.helloTimeoutMs};
    for (auto it = peers_.begin(); it != peers_.end();) {
        // The slice is read off the key: the peers of other slices are not even looked at.
        if (slice.count > 1 && it->first % slice.count != slice.index) {
            ++it;
            continue;
        }
        Peer& peer = *it->second;
        if (peer.phase == PeerPhase::Connected && now_ - peer.connectedAt > helloLimit) {
            RefuseHello(peer, Refusal::Because(ERROR_NOT_WELCOMED, "no Hello in time"));
        }
        // Flushing comes before the check for Closing, so the refusal that ended a connection goes
        // into `out` together with the close. After the erase only the id in out.closes is left of
        // the peer.
        Flush(peer, out);
        if (peer.phase == PeerPhase::Closing) {
            out.closes.push_back(peer.id);
            it = peers_.erase(it);
        } else {
            ++it;
        }
    }
}

// Sends the pongs that should not wait for their peer's slice. The list holds ids, not pointers,
// so a peer that has gone since is simply not found, and one that was flushed in between has its
// flag cleared and is skipped.
void RoomService::FlushUrgent(Time now, Outbox& out) {
    Advance(now);
    for (const PeerId id : urgent_) {
        const auto found = peers_.find(id);
        if (found != peers_.end() && found->second->urgent) {
            Flush(*found->second, out);
        }
    }
    urgent_.clear();
}

// Tick and FlushUrgent both flush through here, so that the two flags are reset: the next ping may
// list the peer again, and state updates may reach a fresh joiner. `out` can already hold other
// peers' packets: 7 before and 9 after add 2 to packetsSent.
void RoomService::Flush(Peer& peer, Outbox& out) {
    const std::size_t before = out.packets.size();
    peer.outbox.Flush(peer.id, ServerTimeMs(), out);
    stats_.packetsSent += out.packets.size() - before;
    peer.urgent = false;
    peer.snapshotQueued = false;
}

// [Dispatch] ----------------------------------------------------------------------------------

void RoomService::Dispatch(Peer& peer, ClientMessage& message) {
    const auto kind = static_cast<std::uint32_t>(message.kind_case());
    if (message.kind_case() == ClientMessage::KIND_NOT_SET) {
        Refuse(peer, Refusal::Because(ERROR_MALFORMED, "message of no known kind"), kind);
        return;
    }
    // Handled ahead of the phase check, as Hello is the one message a Connected peer may send.
    // OnHello sends its own refusals, so nothing comes back from it.
    if (message.kind_case() == ClientMessage::kHello) {
        OnHello(peer, message.hello());
        return;
    }
    if (peer.phase == PeerPhase::Connected) {
        Refuse(peer, Refusal::Because(ERROR_NOT_WELCOMED, "Hello must come first"), kind);
        return;
    }
    if (Refusal refusal = Handle(peer, message)) {
        Refuse(peer, refusal, kind);
    }
}

// Routes a welcomed peer's message in two steps. The first switch takes what can be asked without
// a room; the second is reached only with peer.room set, so its handlers use *peer.room unchecked.
// A new message that works on the room belongs in the second.
Refusal RoomService::Handle(Peer& peer, ClientMessage& message) {
    switch (message.kind_case()) {
        case ClientMessage::kPing: return OnPing(peer, message.ping());
        case ClientMessage::kSetNickname: return OnSetNickname(peer, message.set_nickname());
        // Room requests answer with RoomRequestFailed instead of Refused.
        case ClientMessage::kJoinRandomRoom:
            // FailRoomRequest does nothing when the request worked; the success answer is the
            // snapshot that Enter has queued by then. None is returned either way, or Dispatch
            // would refuse the same request a second time.
            FailRoomRequest(peer, ROOM_REQUEST_JOIN_RANDOM,
                            OnJoinRandomRoom(peer, message.join_random_room()));
            return Refusal::None();
        case ClientMessage::kJoinRoom:
            FailRoomRequest(peer, ROOM_REQUEST_JOIN, OnJoinRoom(peer, message.join_room()));
            return Refusal::None();
        case ClientMessage::kCreateRoom:
            FailRoomRequest(peer, ROOM_REQUEST_CREATE, OnCreateRoom(peer, message.create_room()));
            return Refusal::None();
        default: break;
    }
    if (peer.room == nullptr) {
        return Refusal::Because(ERROR_NOT_IN_ROOM, "not in a room");
    }
    switch (message.kind_case()) {
        case ClientMessage::kLeaveRoom: return OnLeaveRoom(peer);
        case ClientMessage::kSetRoomProperties:
            return OnSetRoomProperties(peer, *message.mutable_set_room_properties());
        case ClientMessage::kSetPlayerProperties:
            return OnSetPlayerProperties(peer, *message.mutable_set_player_properties());
        case ClientMessage::kSetRoomFlags: return OnSetRoomFlags(peer, message.set_room_flags());
        case ClientMessage::kChangeMaster: return OnChangeMaster(peer, message.change_master());
        case ClientMessage::kCreateObject: return OnCreateObject(peer, *message.mutable_create_object());
        case ClientMessage::kDestroyObject: return OnDestroyObject(peer, message.destroy_object());
        case ClientMessage::kRemoteCall: return OnRemoteCall(peer, *message.mutable_remote_call());
        case ClientMessage::kStateUpdate: return OnStateUpdate(peer, *message.mutable_state_update());
        default: return Refusal::Because(ERROR_MALFORMED, "message of no known kind");
    }
}

// [Handshake and lobby] -------------------------------------------------------------------------

// Hello: protocol_version, app_version (non-empty), nickname (may be empty).
void RoomService::OnHello(Peer& peer, const Hello& hello) {
    // A second Hello is refused but the connection goes on, with version and nickname unchanged.
    // The failures below end it instead, through RefuseHello.
    if (peer.phase != PeerPhase::Connected) {
        Refuse(peer, Refusal::Because(ERROR_NOT_WELCOMED, "Hello was already given"),
               static_cast<std::uint32_t>(ClientMessage::kHello));
        return;
    }
    if (hello.protocol_version() != kProtocolVersion) {
        RefuseHello(peer, Refusal::Because(ERROR_PROTOCOL_MISMATCH,
                                           fmt::format("protocol {}, this service speaks {}",
                                                       hello.protocol_version(), kProtocolVersion)));
        return;
    }
    if (Refusal refusal = rules_.CheckName(hello.app_version(), "application version", false)) {
        RefuseHello(peer, refusal);
        return;
    }
    if (Refusal refusal = rules_.CheckName(hello.nickname(), "nickname", true)) {
        RefuseHello(peer, refusal);
        return;
    }
    // Stored only once all checks are passed. The version decides which rooms the peer can find or
    // create, since the directory keeps versions apart.
    peer.appVersion = hello.app_version();
    peer.nickname = hello.nickname();
    peer.phase = PeerPhase::Lobby;
    ServerMessage reply;
    Welcome* welcome = reply.mutable_welcome();
    welcome->set_protocol_version(kProtocolVersion);
    welcome->set_server_time_ms(ServerTimeMs());
    welcome->set_tick_rate(static_cast<std::uint32_t>(settings_.tickRate));
    SendTo(peer, reply);
    logger_->info("peer {} welcomed, version {}", peer.id, LogText::Quoted(peer.appVersion));
}

// Ping: client_stamp, echoed at once.
Refusal RoomService::OnPing(Peer& peer, const Ping& ping) {
    ServerMessage& reply = RelayOf(ping);
    reply.mutable_pong()->set_client_stamp(ping.client_stamp());
    reply.mutable_pong()->set_server_time_ms(ServerTimeMs());
    SendTo(peer, reply);
    // The flag keeps the peer in urgent_ once, however many pings come before the next flush.
    if (!peer.urgent) {
        peer.urgent = true;
        urgent_.push_back(peer.id);
    }
    return Refusal::None();
}

// SetNickname: nickname (may be empty); told to the room when in one.
Refusal RoomService::OnSetNickname(Peer& peer, const SetNickname& request) {
    if (Refusal refusal = rules_.CheckName(request.nickname(), "nickname", true)) {
        return refusal;
    }
    peer.nickname = request.nickname();
    if (peer.room != nullptr) {
        ServerMessage changed;
        changed.set_sender(peer.actor);
        changed.mutable_nickname_changed()->set_actor(peer.actor);
        changed.mutable_nickname_changed()->set_nickname(peer.nickname);
        SendToRoom(*peer.room, changed);
    }
    return Refusal::None();
}

// JoinRandomRoom: expected_properties (lobby-visible keys only), expected_max_players (>= 0).
Refusal RoomService::OnJoinRandomRoom(Peer& peer, const JoinRandomRoom& request) {
    if (peer.room != nullptr) {
        return Refusal::Because(ERROR_ALREADY_IN_ROOM, "leave the room first");
    }
    if (Refusal refusal = rules_.CheckTable(request.expected_properties())) {
        return refusal;
    }
    if (request.expected_max_players() < 0) {
        return Refusal::Because(ERROR_MALFORMED, "negative expected player count");
    }
    Room* room =
        rooms_.FindRandom(peer.appVersion, request.expected_properties(), request.expected_max_players());
    if (room == nullptr) {
        return Refusal::Because(ERROR_NO_MATCH_FOUND, "no open room fits");
    }
    Enter(peer, *room);
    return Refusal::None();
}

// JoinRoom: room_name of an open, not full room of the same version.
Refusal RoomService::OnJoinRoom(Peer& peer, const JoinRoom& request) {
    if (peer.room != nullptr) {
        return Refusal::Because(ERROR_ALREADY_IN_ROOM, "leave the room first");
    }
    if (Refusal refusal = rules_.CheckName(request.room_name(), "room name", false)) {
        return refusal;
    }
    Room* room = rooms_.Find(peer.appVersion, request.room_name());
    if (room == nullptr) {
        return Refusal::Because(ERROR_ROOM_NOT_FOUND,
                                fmt::format("no room {}", LogText::Quoted(request.room_name())));
    }
    // Unlike a random join, a join by name does not look at Visible: a hidden room can be entered
    // by those who know its name.
    if (!room->Open()) {
        return Refusal::Because(ERROR_ROOM_CLOSED, "the room is closed");
    }
    if (room->Full()) {
        return Refusal::Because(ERROR_ROOM_FULL, "the room is full");
    }
    Enter(peer, *room);
    return Refusal::None();
}

// CreateRoom: room_name (empty: the service names it), options (see CheckRoomOptions).
Refusal RoomService::OnCreateRoom(Peer& peer, const CreateRoom& request) {
    if (peer.room != nullptr) {
        return Refusal::Because(ERROR_ALREADY_IN_ROOM, "leave the room first");
    }
    if (Refusal refusal = rules_.CheckName(request.room_name(), "room name", true)) {
        return refusal;
    }
    if (Refusal refusal = CheckRoomOptions(request.options())) {
        return refusal;
    }
    // All checks come before Create, so a refused request leaves no room behind. That matters
    // because a room is removed when its last player leaves, and one that nobody entered would
    // stay.
    if (rooms_.Count() >= static_cast<std::size_t>(settings_.maxRooms)) {
        return Refusal::Because(ERROR_LIMIT_REACHED, "the service holds as many rooms as it may");
    }
    if (!request.room_name().empty() && rooms_.Find(peer.appVersion, request.room_name()) != nullptr) {
        return Refusal::Because(ERROR_ROOM_NAME_TAKEN,
                                fmt::format("room {} exists", LogText::Quoted(request.room_name())));
    }
    const std::string name =
        request.room_name().empty() ? rooms_.UniqueName(peer.appVersion) : request.room_name();
    // 0 asks for the largest room the service allows. With a limit of 16, 0 gives 16, 4 gives 4
    // and 50 is cut to 16 without a refusal.
    const int asked = request.options().max_players();
    const int maxPlayers =
        asked == 0 ? settings_.maxPlayersPerRoom : std::min(asked, settings_.maxPlayersPerRoom);
    Room& room = rooms_.Create(peer.appVersion, name, request.options(), maxPlayers);
    logger_->info("room {} created by peer {} for {} players", LogText::Quoted(name), peer.id, maxPlayers);
    Enter(peer, room);
    return Refusal::None();
}

// RoomOptions: max_players >= 0; properties, lobby keys and master keys within the limits; every
// master key with a known type, and the first properties of those keys of that type.
Refusal RoomService::CheckRoomOptions(const RoomOptions& options) const {
    if (options.max_players() < 0) {
        return Refusal::Because(ERROR_MALFORMED, "negative player count");
    }
    if (Refusal refusal = rules_.CheckTable(options.properties())) {
        return refusal;
    }
    if (options.properties().entries_size() > settings_.maxRoomProperties) {
        return Refusal::Because(ERROR_LIMIT_REACHED, "too many room properties");
    }
    if (options.lobby_keys_size() > settings_.maxTableEntries ||
        options.master_keys_size() > settings_.maxTableEntries) {
        return Refusal::Because(ERROR_TOO_LARGE, "too many lobby or master keys");
    }
    for (const std::string& key : options.lobby_keys()) {
        if (Refusal refusal = rules_.CheckName(key, "lobby key", false)) {
            return refusal;
        }
    }
    for (const MasterKey& rule : options.master_keys()) {
        if (Refusal refusal = rules_.CheckName(rule.key(), "master key", false)) {
            return refusal;
        }
        if (!ValueType_IsValid(rule.type())) {
            return Refusal::Because(ERROR_MALFORMED,
                                    fmt::format("unknown value type {}", static_cast<int>(rule.type())));
        }
        for (const Property& entry : options.properties().entries()) {
            // A rule of VALUE_TYPE_NONE accepts any type. Otherwise the types must be equal, so a
            // value whose own type is NONE is refused here for a typed key, while
            // OnSetRoomProperties lets it pass.
            if (entry.key() == rule.key() && rule.type() != VALUE_TYPE_NONE &&
                TypeOf(entry.value()) != rule.type()) {
                return Refusal::Because(ERROR_WRONG_VALUE_TYPE,
                                        fmt::format("key {} holds {}", LogText::Quoted(rule.key()),
                                                    ValueType_Name(rule.type())));
            }
        }
    }
    return Refusal::None();
}

// The room's share leaves out the player's own properties, which live in the Peer, so they are
// added here. A caller that works out a share after a change must add them too, as
// OnSetRoomProperties does.
std::size_t RoomService::ShareBytes(const Peer& peer) {
    return peer.room->ShareOf(peer.actor).bytes + peer.properties.Bytes();
}

// Takes the sizes as they would be after a change and refuses only growth past a limit. With a
// limit of 1000 and 1200 bytes stored, a change that brings the room to 1100 passes and one that
// brings it to 1300 is refused, so a player can still shrink what is too large.
Refusal RoomService::CheckBytes(const Peer& peer, std::size_t roomAfter, std::size_t shareAfter) const {
    const auto roomLimit = static_cast<std::size_t>(settings_.maxRoomBytes);
    if (roomAfter > peer.room->SharedBytes() && roomAfter > roomLimit) {
        return Refusal::Because(ERROR_LIMIT_REACHED,
                                fmt::format("the room keeps {} bytes at most", roomLimit));
    }
    const auto shareLimit = static_cast<std::size_t>(settings_.maxRoomBytesPerPlayer);
    if (shareAfter > ShareBytes(peer) && shareAfter > shareLimit) {
        return Refusal::Because(ERROR_LIMIT_REACHED,
                                fmt::format("a player's share of the room is {} bytes at most", shareLimit));
    }
    return Refusal::None();
}

// Puts a peer in a room and tells both sides. It has no way to refuse, so callers check first that
// the peer is in no room and that this one has space. AddPlayer comes before the snapshot, which
// needs the new actor number. The properties are cleared so that none are carried in from before.
void RoomService::Enter(Peer& peer, Room& room) {
    peer.properties.Clear();
    peer.actor = room.AddPlayer(peer);
    peer.room = &room;
    peer.phase = PeerPhase::InRoom;
    ++playersInRooms_;
    ServerMessage joined;
    room.WriteSnapshot(peer.actor, ServerTimeMs(), *joined.mutable_joined_room());
    SendTo(peer, joined);
    peer.snapshotQueued = true;
    ServerMessage arrived;
    arrived.set_sender(peer.actor);
    PlayerInfo* player = arrived.mutable_player_joined()->mutable_player();
    player->set_actor(peer.actor);
    player->set_nickname(peer.nickname);
    SendToRoom(room, arrived, peer.actor);
    logger_->info("peer {} joined room {} as actor {}", peer.id, LogText::Quoted(room.Name()), peer.actor);
}

// Takes the peer out of its room, which must be set. The player is removed first, so none of the
// messages below goes to it. Those who stay hear of the destroyed objects, then of the departure,
// then of a new master.
void RoomService::LeaveRoom(Peer& peer) {
    Room& room = *peer.room;
    const std::int32_t actor = peer.actor;
    const std::int32_t master = room.Master();
    room.RemovePlayer(actor);
    --playersInRooms_;
    // ObjectsOwnedBy returns a list of its own, so objects can be removed while it is walked.
    // Room-owned objects have owner 0 and stay, even when this actor created them.
    for (const std::int32_t viewId : room.ObjectsOwnedBy(actor)) {
        room.RemoveObject(viewId);
        ServerMessage destroyed;
        destroyed.set_sender(actor);
        destroyed.mutable_object_destroyed()->set_view_id(viewId);
        SendToRoom(room, destroyed);
    }
    ServerMessage left;
    left.set_sender(actor);
    left.mutable_player_left()->set_actor(actor);
    SendToRoom(room, left);
    // The old master was noted before RemovePlayer, so a difference means the role has passed on.
    // No sender is set, as no player asked for this switch; OnChangeMaster does set one.
    if (!room.Empty() && room.Master() != master) {
        ServerMessage switched;
        switched.mutable_master_changed()->set_master_actor(room.Master());
        SendToRoom(room, switched);
    }
    logger_->info("peer {} left room {} (actor {})", peer.id, LogText::Quoted(room.Name()), actor);
    peer.room = nullptr;
    peer.actor = 0;
    peer.properties.Clear();
    if (peer.phase == PeerPhase::InRoom) {
        peer.phase = PeerPhase::Lobby;
    }
    // Has to stay last: Remove destroys the room, and `room` must not be used after it.
    if (room.Empty()) {
        logger_->info("room {} closed", LogText::Quoted(room.Name()));
        rooms_.Remove(room);
    }
}

// [Room] ---------------------------------------------------------------------------------------

Refusal RoomService::OnLeaveRoom(Peer& peer) {
    LeaveRoom(peer);
    ServerMessage reply;
    reply.mutable_left_room();
    SendTo(peer, reply);
    return Refusal::None();
}

// SetRoomProperties: a table; master keys only from the master and of their declared type.
Refusal RoomService::OnSetRoomProperties(Peer& peer, SetRoomProperties& request) {
    Room& room = *peer.room;
    const PropertyTable& table = request.properties();
    if (Refusal refusal = rules_.CheckTable(table)) {
        return refusal;
    }
    // The keys are all checked before anything is written, so one bad key refuses the whole table.
    // Keys that are not master-only may be written by anyone in the room.
    for (const Property& entry : table.entries()) {
        const auto type = room.MasterKeyType(entry.key());
        if (!type) {
            continue;
        }
        if (peer.actor != room.Master()) {
            return Refusal::Because(
                ERROR_NOT_MASTER,
                fmt::format("key {} is written by the master client only", LogText::Quoted(entry.key())));
        }
        const ValueType given = TypeOf(entry.value());
        // Two cases skip the type check: a key declared with VALUE_TYPE_NONE takes any value, and
        // a value of that type is accepted for any master key.
        if (*type != VALUE_TYPE_NONE && given != VALUE_TYPE_NONE && given != *type) {
            return Refusal::Because(ERROR_WRONG_VALUE_TYPE,
                                    fmt::format("key {} holds {}, not {}", LogText::Quoted(entry.key()),
                                                ValueType_Name(*type), ValueType_Name(given)));
        }
    }
    // The master-only keys have a budget of their own, so that no other player can crowd them out.
    const Room::PropertyCounts after = room.PropertiesAfter(peer.actor, table);
    if (after.sharedKeys > static_cast<std::size_t>(settings_.maxRoomProperties)) {
        return Refusal::Because(ERROR_LIMIT_REACHED, "too many room properties");
    }
    if (after.writer.properties > static_cast<std::size_t>(settings_.maxRoomPropertiesPerPlayer)) {
        return Refusal::Because(ERROR_LIMIT_REACHED,
                                fmt::format("one player adds {} room properties at most",
                                            settings_.maxRoomPropertiesPerPlayer));
    }
    // As in CheckBytes, only growth is refused: the master may rewrite its keys to the same or a
    // smaller size even when they are over the budget. These bytes are not part of sharedBytes, so
    // the check below leaves them out.
    if (after.masterKeyBytes > room.MasterKeyBytes() &&
        after.masterKeyBytes > static_cast<std::size_t>(settings_.maxMasterKeyBytes)) {
        return Refusal::Because(ERROR_LIMIT_REACHED, fmt::format("the master-only keys hold {} bytes at most",
                                                                 settings_.maxMasterKeyBytes));
    }
    if (Refusal refusal = CheckBytes(peer, after.sharedBytes, after.writer.bytes + peer.properties.Bytes())) {
        return refusal;
    }
    // The table has to be stored before it is passed on: `table` refers into `request`, and the
    // move below takes its contents away.
    room.SetProperties(peer.actor, table);
    ServerMessage& changed = RelayOf(request);
    changed.set_sender(peer.actor);
    *changed.mutable_room_properties_changed()->mutable_changed() = std::move(*request.mutable_properties());
    SendToRoom(room, changed);
    return Refusal::None();
}

// SetPlayerProperties: actor 0 or the sender's own, and a table.
Refusal RoomService::OnSetPlayerProperties(Peer& peer, SetPlayerProperties& request) {
    if (request.actor() != 0 && request.actor() != peer.actor) {
        return Refusal::Because(
            ERROR_NOT_OWN_PLAYER,
            fmt::format("actor {} may not write actor {}'s properties", peer.actor, request.actor()));
    }
    if (Refusal refusal = rules_.CheckTable(request.properties())) {
        return refusal;
    }
    if (peer.properties.SizeAfter(request.properties()) >
        static_cast<std::size_t>(settings_.maxPlayerProperties)) {
        return Refusal::Because(ERROR_LIMIT_REACHED, "too many player properties");
    }
    // Player properties count for the room and for the player's share, so the same difference goes
    // on both. Adding `after` before taking `before` off keeps the unsigned sums from passing
    // below zero: 500 bytes in the room, 80 before and 30 after give 500 + 30 - 80 = 450.
    const std::size_t before = peer.properties.Bytes();
    const std::size_t after = peer.properties.BytesAfter(request.properties());
    if (Refusal refusal =
            CheckBytes(peer, peer.room->SharedBytes() + after - before, ShareBytes(peer) + after - before)) {
        return refusal;
    }
    peer.properties.Apply(request.properties());
    ServerMessage changed;
    changed.set_sender(peer.actor);
    changed.mutable_player_properties_changed()->set_actor(peer.actor);
    *changed.mutable_player_properties_changed()->mutable_changed() =
        std::move(*request.mutable_properties());
    SendToRoom(*peer.room, changed);
    return Refusal::None();
}

// SetRoomFlags: open and visible, each optional; master only.
Refusal RoomService::OnSetRoomFlags(Peer& peer, const SetRoomFlags& request) {
    Room& room = *peer.room;
    if (peer.actor != room.Master()) {
        return Refusal::Because(ERROR_NOT_MASTER, "only the master client opens, closes or hides the room");
    }
    // A flag that is not given keeps its value. The message below carries both flags as they now
    // stand, so receivers need not know which of them was asked for.
    if (request.has_open()) {
        room.SetOpen(request.open());
    }
    if (request.has_visible()) {
        room.SetVisible(request.visible());
    }
    ServerMessage changed;
    changed.set_sender(peer.actor);
    changed.mutable_room_flags_changed()->set_open(room.Open());
    changed.mutable_room_flags_changed()->set_visible(room.Visible());
    SendToRoom(room, changed);
    return Refusal::None();
}

// ChangeMaster: actor of a player in the room; master only.
Refusal RoomService::OnChangeMaster(Peer& peer, const ChangeMaster& request) {
    Room& room = *peer.room;
    if (peer.actor != room.Master()) {
        return Refusal::Because(ERROR_NOT_MASTER, "only the master client hands its role over");
    }
    // The master must be someone in the room: OnRemoteCall looks the master up and uses the result
    // without a null check.
    if (room.FindPlayer(request.actor()) == nullptr) {
        return Refusal::Because(ERROR_UNKNOWN_PLAYER,
                                fmt::format("no actor {} in the room", request.actor()));
    }
    if (request.actor() == room.Master()) {
        return Refusal::None();
    }
    room.SetMaster(request.actor());
    ServerMessage switched;
    switched.set_sender(peer.actor);
    switched.mutable_master_changed()->set_master_actor(request.actor());
    SendToRoom(room, switched);
    logger_->info("room {}: actor {} handed the master role to actor {}", LogText::Quoted(room.Name()),
                  peer.actor, request.actor());
    return Refusal::None();
}

// [Objects and relay] ---------------------------------------------------------------------------

// CreateObject: a free view id in the sender's block, a template path, creation data; room-owned
// objects from the master only.
Refusal RoomService::OnCreateObject(Peer& peer, CreateObject& request) {
    Room& room = *peer.room;
    const std::int32_t viewId = request.view_id();
    // Each actor creates ids in a block of its own, so clients can pick ids without asking and
    // still not collide. Multiples of kViewIdsPerActor are refused as well, even in the sender's
    // own block.
    if (ActorOfViewId(viewId) != peer.actor || viewId % kViewIdsPerActor == 0) {
        return Refusal::Because(ERROR_VIEW_ID_INVALID,
                                fmt::format("view id {} is not in actor {}'s block", viewId, peer.actor));
    }
    if (room.FindObject(viewId) != nullptr) {
        return Refusal::Because(ERROR_VIEW_ID_INVALID, fmt::format("view id {} is in use", viewId));
    }
    if (Refusal refusal = rules_.CheckName(request.template_path(), "template path", false)) {
        return refusal;
    }
    if (Refusal refusal = rules_.CheckValues(request.data())) {
        return refusal;
    }
    if (request.room_owned() && peer.actor != room.Master()) {
        return Refusal::Because(ERROR_NOT_MASTER, "only the master client creates room objects");
    }
    if (room.ObjectCount() >= static_cast<std::size_t>(settings_.maxObjectsPerRoom)) {
        return Refusal::Because(ERROR_LIMIT_REACHED, "the room holds as many objects as it may");
    }
    // The share goes by creator, not by owner, so room-owned objects count for the master that
    // made them, also after the role has passed on.
    if (room.ShareOf(peer.actor).objects >= static_cast<std::size_t>(settings_.maxObjectsPerPlayer)) {
        return Refusal::Because(ERROR_LIMIT_REACHED,
                                fmt::format("one player creates {} objects at most",
                                            settings_.maxObjectsPerPlayer));
    }
    // The object is built inside the message for the others and measured there; nothing is stored
    // until CheckBytes agrees. Its path and data are moved out of the request, so later code must
    // read them from `object`.
    ServerMessage created;
    created.set_sender(peer.actor);
    NetworkObject& object = *created.mutable_object_created()->mutable_object();
    object.set_view_id(viewId);
    object.set_owner(request.room_owned() ? 0 : peer.actor);
    object.set_creator(peer.actor);
    object.set_template_path(std::move(*request.mutable_template_path()));
    *object.mutable_position() = request.position();
    *object.mutable_rotation() = request.rotation();
    object.set_group(request.group());
    object.mutable_data()->Swap(request.mutable_data());
    const std::size_t objectBytes = object.ByteSizeLong();
    if (Refusal refusal =
            CheckBytes(peer, room.SharedBytes() + objectBytes, ShareBytes(peer) + objectBytes)) {
        return refusal;
    }
    // AddObject takes its argument by value, so the room gets a copy and `created` is still whole
    // for the send. The creator is left out and gets no ObjectCreated for its own request.
    room.AddObject(object);
    SendToRoom(room, created, peer.actor);
    return Refusal::None();
}

// DestroyObject: a live object the sender owns, or a room-owned one when the sender is master.
Refusal RoomService::OnDestroyObject(Peer& peer, const DestroyObject& request) {
    Room& room = *peer.room;
    const NetworkObject* object = room.FindObject(request.view_id());
    if (object == nullptr) {
        return Refusal::Because(ERROR_UNKNOWN_OBJECT, fmt::format("no object {}", request.view_id()));
    }
    // Owner 0 means the room owns the object, and the current master acts for it, whoever created
    // it. The master has no say over objects that belong to another player.
    const bool owns = object->owner() == peer.actor || (object->owner() == 0 && peer.actor == room.Master());
    if (!owns) {
        return Refusal::Because(ERROR_NOT_OWNER, fmt::format("actor {} does not control object {}",
                                                             peer.actor, request.view_id()));
    }
    // `object` points into the room and must not be used after this line, which is why the rest
    // reads the id from the request.
    room.RemoveObject(request.view_id());
    ServerMessage destroyed;
    destroyed.set_sender(peer.actor);
    destroyed.mutable_object_destroyed()->set_view_id(request.view_id());
    SendToRoom(room, destroyed, peer.actor);
    return Refusal::None();
}

// RemoteCall: a scene view or live object, a method name or the room's number for one, arguments
// and a known target.
Refusal RoomService::OnRemoteCall(Peer& peer, RemoteCall& call) {
    Room& room = *peer.room;
    if (!room.HasView(call.view_id())) {
        return Refusal::Because(ERROR_UNKNOWN_OBJECT, fmt::format("no view {}", call.view_id()));
    }
    // A call gives its method by text or by number, not both. Numbers run from 1 to
    // CallNameCount(): with three names known, 1 to 3 are accepted and 4 is refused. 0 means the
    // text is used, and then it has to pass CheckName.
    if (call.call_id() != 0 && (!call.method().empty() || call.call_id() > room.CallNameCount())) {
        return Refusal::Because(ERROR_MALFORMED, fmt::format("call id {} unknown in this room, or given "
                                                             "with a method name", call.call_id()));
    }
    if (call.call_id() == 0) {
        if (Refusal refusal = rules_.CheckName(call.method(), "method", false)) {
            return refusal;
        }
    }
    if (Refusal refusal = rules_.CheckValues(call.args())) {
        return refusal;
    }
    if (!CallTarget_IsValid(call.target())) {
        return Refusal::Because(ERROR_MALFORMED,
                                fmt::format("unknown target {}", static_cast<int>(call.target())));
    }
    const bool buffered = call.target() == CALL_TARGET_ALL_BUFFERED;
    if (buffered && room.BufferedCallCount() >= static_cast<std::size_t>(settings_.maxBufferedCallsPerRoom)) {
        return Refusal::Because(ERROR_LIMIT_REACHED, "the room keeps as many buffered calls as it may");
    }
    if (buffered && room.ShareOf(peer.actor).bufferedCalls >=
                        static_cast<std::size_t>(settings_.maxBufferedCallsPerPlayer)) {
        return Refusal::Because(ERROR_LIMIT_REACHED,
                                fmt::format("one player leaves {} buffered calls at most",
                                            settings_.maxBufferedCallsPerPlayer));
    }
    // Numbering comes before the size is taken, so a buffered call is measured with its number in
    // place of the name.
    NumberCall(room, call);
    if (buffered) {
        const std::size_t callBytes = call.ByteSizeLong();
        if (Refusal refusal =
                CheckBytes(peer, room.SharedBytes() + callBytes, ShareBytes(peer) + callBytes)) {
            return refusal;
        }
    }
    const CallTarget target = call.target();
    // The receivers need no target: the service routes the call.
    call.clear_target();
    ServerMessage& relayed = RelayOf(call);
    relayed.set_sender(StampedSender(peer.actor, call.view_id()));
    *relayed.mutable_remote_call() = std::move(call);
    // `call` was moved from above, so the room buffers the relayed message's call: without a
    // target, and by number where it has one.
    if (buffered) {
        room.AddBufferedCall(peer.actor, relayed.remote_call());
    }
    // The master gets the call even when it is the sender itself; any other target goes to
    // everyone but the sender. This branch does not go through SendTo, so it raises the counter on
    // its own.
    if (target == CALL_TARGET_MASTER_CLIENT) {
        room.FindPlayer(room.Master())->outbox.QueueReliable(entries_.Encode(relayed));
        ++stats_.messagesQueued;
    } else {
        SendToRoom(room, relayed, peer.actor);
    }
    return Refusal::None();
}

// Swaps a method name for the room's number. A new name gets the next number, and CallNamed is
// queued for everyone, the caller too, ahead of the call that uses it. The first name becomes 1
// and the second 2; a later call with the first name finds 1 and sends no CallNamed.
void RoomService::NumberCall(Room& room, RemoteCall& call) {
    if (call.call_id() != 0) {
        return;
    }
    std::uint32_t id = room.CallIdOf(call.method());
    if (id == 0) {
        if (room.CallNameCount() >= static_cast<std::size_t>(settings_.maxCallNamesPerRoom)) {
            return;  // the room numbers no more names: this one goes by name
        }
        id = room.NameCall(call.method());
        ServerMessage named;
        named.mutable_call_named()->set_call_id(id);
        named.mutable_call_named()->set_method(call.method());
        SendToRoom(room, named);
    }
    call.set_call_id(id);
    call.clear_method();
}

// StateUpdate: a view the sender controls and its values; replaces an unsent older update.
Refusal RoomService::OnStateUpdate(Peer& peer, StateUpdate& update) {
    Room& room = *peer.room;
    const std::int32_t viewId = update.view_id();
    if (!room.HasView(viewId)) {
        return Refusal::Because(ERROR_UNKNOWN_OBJECT, fmt::format("no view {}", viewId));
    }
    if (room.ControllerOf(viewId) != peer.actor) {
        return Refusal::Because(ERROR_NOT_OWNER,
                                fmt::format("actor {} does not control view {}", peer.actor, viewId));
    }
    if (Refusal refusal = rules_.CheckValues(update.values())) {
        return refusal;
    }
    ServerMessage& relayed = RelayOf(update);
    relayed.set_sender(StampedSender(peer.actor, viewId));
    *relayed.mutable_state_update() = std::move(update);
    // Encoded once for all receivers. The loop stands in for Broadcast because it needs QueueState
    // and has to pass over players whose snapshot is still waiting.
    const EncodedMessage encoded = entries_.Encode(relayed);
    for (const auto& [actor, player] : room.Players()) {
        // A joiner's first state comes in the tick after its snapshot, so it cannot arrive first.
        if (actor != peer.actor && !player->snapshotQueued) {
            player->outbox.QueueState(viewId, encoded);
            ++stats_.messagesQueued;
        }
    }
    return Refusal::None();
}

// [Sending and refusing] -------------------------------------------------------------------------

void RoomService::SendTo(Peer& peer, const ServerMessage& message) {
    peer.outbox.QueueReliable(entries_.Encode(message));
    ++stats_.messagesQueued;
}

// Messages are counted per receiver: with four players, leaving out actor 2 adds 3. Actor numbers
// start at 1, so 0 leaves nobody out and adds 4, and so does an actor that has already left.
void RoomService::SendToRoom(const Room& room, const ServerMessage& message, std::int32_t exceptActor) {
    room.Broadcast(entries_.Encode(message), exceptActor);
    const std::size_t players = room.Players().size();
    stats_.messagesQueued += room.FindPlayer(exceptActor) != nullptr ? players - 1 : players;
}

// Counts every refusal but allows a log line only while the peer's budget lasts, so that a stream
// of bad messages cannot flood the log. What is held back adds to silentRefusals. Call it once per
// refusal, since it changes the counters.
bool RoomService::LogAllowed(Peer& peer) {
    ++stats_.messagesRefused;
    if (peer.refusals.Take(now_)) {
        return true;
    }
    ++peer.silentRefusals;
    return false;
}

// Past the budget the peer gets no answer either, not just no log line. Requests that need an
// answer each time go through FailRoomRequest or RefuseHello instead. The peer stays connected.
void RoomService::Refuse(Peer& peer, const Refusal& refusal, std::uint32_t messageKind) {
    if (!LogAllowed(peer)) {
        return;
    }
    logger_->warn("peer {} (actor {}): refused {}: {}: {}", peer.id, peer.actor, KindName(messageKind),
                  ErrorCode_Name(refusal.code), refusal.detail);
    ServerMessage reply;
    Refused* refused = reply.mutable_refused();
    refused->set_code(refusal.code);
    refused->set_message_kind(messageKind);
    refused->set_detail(refusal.detail);
    SendTo(peer, reply);
}

// A room request is always answered, so that the client never waits for nothing; only the log
// line is limited.
void RoomService::FailRoomRequest(Peer& peer, RoomRequest request, const Refusal& refusal) {
    if (!refusal) {
        return;
    }
    if (LogAllowed(peer)) {
        logger_->info("peer {}: {} failed: {}: {}", peer.id, RoomRequest_Name(request),
                      ErrorCode_Name(refusal.code), refusal.detail);
    }
    ServerMessage reply;
    RoomRequestFailed* failed = reply.mutable_room_request_failed();
    failed->set_request(request);
    failed->set_code(refusal.code);
    failed->set_detail(refusal.detail);
    SendTo(peer, reply);
}

// Queues the answer and then marks the peer; the peer's next tick flushes the answer and reports
// the close. The protocol version goes with every such refusal, not only with a mismatch.
void RoomService::RefuseHello(Peer& peer, const Refusal& refusal) {
    if (LogAllowed(peer)) {
        logger_->warn("peer {}: connection refused: {}: {}", peer.id, ErrorCode_Name(refusal.code),
                      refusal.detail);
    }
    ServerMessage reply;
    HelloRefused* refused = reply.mutable_hello_refused();
    refused->set_code(refusal.code);
    refused->set_detail(refusal.detail);
    refused->set_protocol_version(kProtocolVersion);
    SendTo(peer, reply);
    Close(peer);
}

// Leaves the room but keeps the Peer in peers_ until Tick erases it, so references held by callers
// stay good. From here on Receive ignores its packets.
void RoomService::Close(Peer& peer) {
    if (peer.room != nullptr) {
        LeaveRoom(peer);
    }
    peer.phase = PeerPhase::Closing;
}

}  // namespace Server
