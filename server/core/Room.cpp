/*
 * Holds the state of one room: its players, properties, objects and buffered calls, with running
 * byte totals and a share of them per actor. Adding or removing an object, a buffered call or an
 * ordinary property adjusts the total or the store and calls Charge with the same size, so the two
 * stay in step. PropertiesAfter forecasts what SetProperties will do to the counters.
 * WriteSnapshot copies the whole state for one actor, and Broadcast queues one shared encoded
 * message for the players. Players are plain pointers, so a peer has to be removed before it is
 * destroyed.
 */
#include "server/core/Room.h"

#include "platform/net/wire/Framing.h"
#include "server/core/Peer.h"

#include <algorithm>

namespace Server {

// An option left out counts as true for open and visible. The member list fills masterKeys_ before
// the body runs, which SetProperties needs to tell master keys from ordinary ones.
Room::Room(std::string appVersion, std::string name, const Net::Wire::RoomOptions& options, int maxPlayers,
           std::uint64_t order)
    : appVersion_(std::move(appVersion)),
      name_(std::move(name)),
      order_(order),
      maxPlayers_(maxPlayers),
      open_(!options.has_open() || options.open()),
      visible_(!options.has_visible() || options.visible()),
      lobbyKeys_(options.lobby_keys().begin(), options.lobby_keys().end()),
      masterKeys_(options.master_keys().begin(), options.master_keys().end()) {
    // The first properties count for actor 0, the room itself: no player's share.
    SetProperties(0, options.properties());
}

// Numbers are not handed out again, so objects and shares still kept under a leaver's number
// cannot pass to a newcomer. A master_ of 0 means there is none yet, and the player added then
// takes the role.
std::int32_t Room::AddPlayer(Peer& peer) {
    const std::int32_t actor = nextActor_++;
    players_[actor] = &peer;
    if (master_ == 0) {
        master_ = actor;
    }
    return actor;
}

void Room::RemovePlayer(std::int32_t actor) {
    players_.erase(actor);
    // The leaver is already out of players_ here, so LowestActor cannot choose it again. Its
    // objects, buffered calls and shares are left as they are.
    if (master_ == actor) {
        master_ = LowestActor();
    }
}

Peer* Room::FindPlayer(std::int32_t actor) const {
    const auto found = players_.find(actor);
    return found == players_.end() ? nullptr : found->second;
}

std::optional<Net::Wire::ValueType> Room::MasterKeyType(const std::string& key) const {
    for (const Net::Wire::MasterKey& rule : masterKeys_) {
        if (rule.key() == key) {
            return rule.type();
        }
    }
    return std::nullopt;
}

// Changes nothing, so the result can be checked before SetProperties is called. If actor 2
// replaces a 10-byte entry of actor 1 with a 14-byte one, sharedKeys stays, sharedBytes grows by
// 4, and the writer's share gains one property and 14 bytes. What actor 1 gets back is not part of
// the result.
Room::PropertyCounts Room::PropertiesAfter(std::int32_t writer,
                                           const Net::Wire::PropertyTable& changes) const {
    PropertyCounts counts{propertyWriters_.size(), SharedBytes(), masterKeyBytes_, ShareOf(writer)};
    // The keys of a checked table are distinct, so each entry changes the state before the write.
    for (const Net::Wire::Property& entry : changes.entries()) {
        const Net::Wire::Value* old = properties_.Find(entry.key());
        const bool sets = entry.value().kind_case() != Net::Wire::Value::KIND_NOT_SET;
        const std::size_t oldBytes = old != nullptr ? PropertyStore::EntryBytes(entry.key(), *old) : 0;
        const std::size_t newBytes = sets ? PropertyStore::EntryBytes(entry.key(), entry.value()) : 0;
        // Master keys have a byte total of their own and are charged to no actor.
        if (MasterKeyType(entry.key())) {
            counts.masterKeyBytes = counts.masterKeyBytes + newBytes - oldBytes;
            continue;
        }
        // Adding before subtracting keeps the unsigned count from dipping below zero on the way:
        // replacing the only key gives 1 + 1 - 1.
        counts.sharedKeys = counts.sharedKeys + (sets ? 1 : 0) - (old != nullptr ? 1 : 0);
        counts.sharedBytes = counts.sharedBytes + newBytes - oldBytes;
        // The lookup with at relies on SetProperties recording a writer for every ordinary key it
        // stores.
        if (old != nullptr && propertyWriters_.at(entry.key()) == writer) {
            --counts.writer.properties;
            counts.writer.bytes -= oldBytes;
        }
        if (sets) {
            ++counts.writer.properties;
            counts.writer.bytes += newBytes;
        }
    }
    return counts;
}

// Follows the same rules as PropertiesAfter; a change to one has to be made in the other, or the
// forecast and the stored counters part.
void Room::SetProperties(std::int32_t writer, const Net::Wire::PropertyTable& changes) {
    for (const Net::Wire::Property& entry : changes.entries()) {
        const Net::Wire::Value* old = properties_.Find(entry.key());
        const bool sets = entry.value().kind_case() != Net::Wire::Value::KIND_NOT_SET;
        const std::size_t oldBytes = old != nullptr ? PropertyStore::EntryBytes(entry.key(), *old) : 0;
        const std::size_t newBytes = sets ? PropertyStore::EntryBytes(entry.key(), entry.value()) : 0;
        if (MasterKeyType(entry.key())) {
            masterKeyBytes_ = masterKeyBytes_ + newBytes - oldBytes;
            continue;
        }
        if (old != nullptr) {
            const auto found = propertyWriters_.find(entry.key());
            // The old entry is credited to whoever wrote it, not to the present writer, so
            // overwriting a key moves its cost to the new writer.
            Charge(found->second, &RoomShare::properties, -1, -static_cast<std::ptrdiff_t>(oldBytes));
            propertyWriters_.erase(found);
        }
        if (sets) {
            Charge(writer, &RoomShare::properties, 1, static_cast<std::ptrdiff_t>(newBytes));
            propertyWriters_[entry.key()] = writer;
        }
    }
    // Applied last, because the loop reads the old values from properties_ to know how many bytes
    // to give back.
    properties_.Apply(changes);
}

// An empty filter matches. A key that is not among the lobby keys fails the match even when the
// room holds an equal value.
bool Room::MatchesLobbyFilter(const Net::Wire::PropertyTable& expected) const {
    for (const Net::Wire::Property& entry : expected.entries()) {
        if (std::find(lobbyKeys_.begin(), lobbyKeys_.end(), entry.key()) == lobbyKeys_.end()) {
            return false;
        }
        const Net::Wire::Value* value = properties_.Find(entry.key());
        // Values hold no maps, so equal values have equal encodings.
        if (value == nullptr || value->SerializeAsString() != entry.value().SerializeAsString()) {
            return false;
        }
    }
    return true;
}

const Net::Wire::NetworkObject* Room::FindObject(std::int32_t viewId) const {
    const auto found = objects_.find(viewId);
    return found == objects_.end() ? nullptr : &found->second.object;
}

// Expects an id not yet in objects_, since nothing is credited for an object that would be
// replaced.
void Room::AddObject(Net::Wire::NetworkObject object) {
    // Read before the move below, after which the object's contents can no longer be relied on.
    const std::int32_t viewId = object.view_id();
    objectBytes_ += object.ByteSizeLong();
    // The creator pays, not the owner, and RemoveObject credits the creator in turn.
    Charge(object.creator(), &RoomShare::objects, 1, static_cast<std::ptrdiff_t>(object.ByteSizeLong()));
    objects_[viewId] = ObjectEntry{nextObjectOrder_++, std::move(object)};
}

void Room::RemoveObject(std::int32_t viewId) {
    const auto found = objects_.find(viewId);
    if (found != objects_.end()) {
        const Net::Wire::NetworkObject& object = found->second.object;
        objectBytes_ -= object.ByteSizeLong();
        // The size and the creator are used before the erase, which ends the life of the object
        // the reference names.
        const auto bytes = static_cast<std::ptrdiff_t>(object.ByteSizeLong());
        Charge(object.creator(), &RoomShare::objects, -1, -bytes);
        objects_.erase(found);
    }
    // Runs even when no object was found, so the calls of a scene view can be dropped too. The
    // predicate also does the accounting, which works because it is applied once to each element.
    std::erase_if(bufferedCalls_, [this, viewId](const Net::Wire::BufferedCall& buffered) {
        if (buffered.call().view_id() != viewId) {
            return false;
        }
        bufferedBytes_ -= buffered.ByteSizeLong();
        Charge(buffered.sender(), &RoomShare::bufferedCalls, -1,
               -static_cast<std::ptrdiff_t>(buffered.ByteSizeLong()));
        return true;
    });
}

// Pairs sort by creation order first, so view 7 created before view 3 comes out as 7, 3 whatever
// the order of objects_.
std::vector<std::int32_t> Room::ObjectsOwnedBy(std::int32_t actor) const {
    std::vector<std::pair<std::uint64_t, std::int32_t>> owned;
    for (const auto& [viewId, entry] : objects_) {
        if (entry.object.owner() == actor) {
            owned.emplace_back(entry.order, viewId);
        }
    }
    std::sort(owned.begin(), owned.end());
    std::vector<std::int32_t> viewIds;
    for (const auto& [order, viewId] : owned) {
        viewIds.push_back(viewId);
    }
    return viewIds;
}

// Scene views exist without an entry in objects_, so they are recognised by their number alone.
bool Room::HasView(std::int32_t viewId) const {
    return Net::Wire::IsSceneViewId(viewId) || objects_.contains(viewId);
}

// A scene view, an unknown view and an object whose owner is 0 all fall to the current master.
std::int32_t Room::ControllerOf(std::int32_t viewId) const {
    const Net::Wire::NetworkObject* object = FindObject(viewId);
    return object != nullptr && object->owner() != 0 ? object->owner() : master_;
}

void Room::AddBufferedCall(std::int32_t sender, const Net::Wire::RemoteCall& call) {
    Net::Wire::BufferedCall& buffered = bufferedCalls_.emplace_back();
    buffered.set_sender(sender);
    *buffered.mutable_call() = call;
    // Measured once sender and call are both set, so that RemoveObject later subtracts the same
    // size.
    bufferedBytes_ += buffered.ByteSizeLong();
    Charge(sender, &RoomShare::bufferedCalls, 1, static_cast<std::ptrdiff_t>(buffered.ByteSizeLong()));
}

// 0 can mean an unknown name because NameCall gives out ids from 1.
std::uint32_t Room::CallIdOf(std::string_view method) const {
    const auto found = callIds_.find(method);
    return found != callIds_.end() ? found->second : 0;
}

// The id is the name's position in callNames_ plus one: the third name gets 3. Meant for a name
// CallIdOf does not know, since a repeat would be appended while callIds_ kept the first id.
std::uint32_t Room::NameCall(const std::string& method) {
    callNames_.push_back(method);
    const auto id = static_cast<std::uint32_t>(callNames_.size());
    callIds_.emplace(method, id);
    return id;
}

std::size_t Room::StoredBytes() const {
    std::size_t bytes = properties_.Bytes() + objectBytes_ + bufferedBytes_;
    // Each peer's property store keeps its own total, so these are added up on every call.
    for (const auto& [actor, peer] : players_) {
        bytes += peer->properties.Bytes();
    }
    return bytes;
}

// An actor without a share gets one static empty share, so asking creates no entry. The reference
// to a real share is good only until Charge erases it.
const RoomShare& Room::ShareOf(std::int32_t actor) const {
    static const RoomShare kNothing;
    const auto found = shares_.find(actor);
    return found == shares_.end() ? kNothing : found->second;
}

// Negative amounts work through unsigned wrap-around: adding -1 converted to size_t to 3 gives 2.
// A credit must therefore match an earlier charge, or the counter wraps to a huge value.
void Room::Charge(std::int32_t actor, std::size_t RoomShare::*items, std::ptrdiff_t count,
                  std::ptrdiff_t bytes) {
    RoomShare& share = shares_[actor];
    share.*items += static_cast<std::size_t>(count);
    share.bytes += static_cast<std::size_t>(bytes);
    // With no items left the bytes are back at zero as well, so the entry is dropped and shares_
    // holds only actors who have something stored.
    if (share.properties == 0 && share.objects == 0 && share.bufferedCalls == 0) {
        shares_.erase(actor);
    }
}

void Room::WriteSnapshot(std::int32_t actor, std::int64_t serverTimeMs, Net::Wire::JoinedRoom& joined) const {
    joined.set_room_name(name_);
    joined.set_actor(actor);
    joined.set_master_actor(master_);
    joined.set_max_players(maxPlayers_);
    joined.set_open(open_);
    joined.set_visible(visible_);
    for (const std::string& key : lobbyKeys_) {
        joined.add_lobby_keys(key);
    }
    for (const Net::Wire::MasterKey& rule : masterKeys_) {
        *joined.add_master_keys() = rule;
    }
    properties_.WriteTo(*joined.mutable_properties());
    for (const auto& [playerActor, peer] : players_) {
        Net::Wire::PlayerInfo* player = joined.add_players();
        player->set_actor(playerActor);
        player->set_nickname(peer->nickname);
        peer->properties.WriteTo(*player->mutable_properties());
    }
    // Objects go out in creation order, not in the order of objects_; sorting pointers avoids
    // copying whole messages on the way.
    std::vector<const ObjectEntry*> byOrder;
    for (const auto& [viewId, entry] : objects_) {
        byOrder.push_back(&entry);
    }
    std::sort(byOrder.begin(), byOrder.end(),
              [](const ObjectEntry* a, const ObjectEntry* b) { return a->order < b->order; });
    for (const ObjectEntry* entry : byOrder) {
        *joined.add_objects() = entry->object;
    }
    for (const Net::Wire::BufferedCall& buffered : bufferedCalls_) {
        *joined.add_buffered_calls() = buffered;
    }
    joined.set_server_time_ms(serverTimeMs);
    // The names keep their order, so the receiver can take a name's position plus one as its call
    // id.
    joined.mutable_call_names()->Assign(callNames_.begin(), callNames_.end());
}

// Recipients share the one encoded buffer. Passing 0 leaves nobody out, as that number stands for
// the room itself.
void Room::Broadcast(const EncodedMessage& message, std::int32_t exceptActor) const {
    for (const auto& [actor, peer] : players_) {
        if (actor != exceptActor) {
            peer->outbox.QueueReliable(message);
        }
    }
}

}  // namespace Server
