// One room: its options and properties, its players by actor number, its networked objects, its
// buffered remote calls and the numbers it gave its calls' method names. The room keeps its data consistent and counts what each player put in
// (its share); the service decides who may change it.
#pragma once

#include "platform/net/wire/protocol.pb.h"
#include "server/core/PeerOutbox.h"
#include "server/core/PropertyStore.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Server {

struct Peer;

// What one actor has put into a room and not taken away. Objects count for their creator, buffered
// calls for their sender, a room property for the last actor that wrote it; the master-only keys
// count for nobody (they have their own budget).
struct RoomShare {
    std::size_t properties = 0;
    std::size_t objects = 0;
    std::size_t bufferedCalls = 0;
    std::size_t bytes = 0;  // encoded size of those properties, objects and calls
};

class Room {
public:
    Room(std::string appVersion, std::string name, const Net::Wire::RoomOptions& options, int maxPlayers,
         std::uint64_t order);

    const std::string& AppVersion() const { return appVersion_; }
    const std::string& Name() const { return name_; }
    std::uint64_t Order() const { return order_; }

    // Players -------------------------------------------------------------------------------
    // Adds `peer` with the next actor number; the first player becomes master.
    std::int32_t AddPlayer(Peer& peer);
    void RemovePlayer(std::int32_t actor);
    Peer* FindPlayer(std::int32_t actor) const;
    const std::map<std::int32_t, Peer*>& Players() const { return players_; }
    bool Empty() const { return players_.empty(); }
    bool Full() const { return static_cast<int>(players_.size()) >= maxPlayers_; }
    int MaxPlayers() const { return maxPlayers_; }
    std::int32_t Master() const { return master_; }
    void SetMaster(std::int32_t actor) { master_ = actor; }
    std::int32_t LowestActor() const { return players_.empty() ? 0 : players_.begin()->first; }

    // Options and properties ------------------------------------------------------------------
    bool Open() const { return open_; }
    bool Visible() const { return visible_; }
    void SetOpen(bool open) { open_ = open; }
    void SetVisible(bool visible) { visible_ = visible; }
    // The type a master-only key must hold; nullopt when the key is not master-only.
    std::optional<Net::Wire::ValueType> MasterKeyType(const std::string& key) const;
    const PropertyStore& Properties() const { return properties_; }
    // The room's property counts after `writer` would apply `changes`.
    struct PropertyCounts {
        std::size_t sharedKeys = 0;      // keys that are not master-only
        std::size_t sharedBytes = 0;     // SharedBytes()
        std::size_t masterKeyBytes = 0;  // MasterKeyBytes()
        RoomShare writer;                // the writer's share
    };
    PropertyCounts PropertiesAfter(std::int32_t writer, const Net::Wire::PropertyTable& changes) const;
    void SetProperties(std::int32_t writer, const Net::Wire::PropertyTable& changes);
    // Every expected property is lobby-visible here and equal to the room's value.
    bool MatchesLobbyFilter(const Net::Wire::PropertyTable& expected) const;

    // Networked objects -----------------------------------------------------------------------
    const Net::Wire::NetworkObject* FindObject(std::int32_t viewId) const;
    std::size_t ObjectCount() const { return objects_.size(); }
    void AddObject(Net::Wire::NetworkObject object);
    // Removes the object and every buffered call addressed to it.
    void RemoveObject(std::int32_t viewId);
    // View ids of the objects `actor` owns, in creation order.
    std::vector<std::int32_t> ObjectsOwnedBy(std::int32_t actor) const;
    // A scene view or a live object.
    bool HasView(std::int32_t viewId) const;
    // The actor whose state updates count for the view: its owner, or the master for room-owned
    // objects and scene views.
    std::int32_t ControllerOf(std::int32_t viewId) const;

    // Buffered remote calls ----------------------------------------------------------------------
    std::size_t BufferedCallCount() const { return bufferedCalls_.size(); }
    void AddBufferedCall(std::int32_t sender, const Net::Wire::RemoteCall& call);

    // Call ids: method names numbered from 1 in the order the room first relayed them ---------
    // The number of `method`; 0 when it has none.
    std::uint32_t CallIdOf(std::string_view method) const;
    // Numbers `method`, which has no number yet, with the next one and returns it.
    std::uint32_t NameCall(const std::string& method);
    std::size_t CallNameCount() const { return callNames_.size(); }

    // Encoded size of everything the room keeps: properties (its own and its players'), objects and
    // buffered calls.
    std::size_t StoredBytes() const;
    // The same without the master-only keys: what every player's additions share.
    std::size_t SharedBytes() const { return StoredBytes() - masterKeyBytes_; }
    std::size_t MasterKeyBytes() const { return masterKeyBytes_; }
    // What `actor` has put in (an empty share when nothing).
    const RoomShare& ShareOf(std::int32_t actor) const;

    // The whole room for a joining `actor`.
    void WriteSnapshot(std::int32_t actor, std::int64_t serverTimeMs, Net::Wire::JoinedRoom& joined) const;
    // Queues `message` for every player except `exceptActor` (0: everyone).
    void Broadcast(const EncodedMessage& message, std::int32_t exceptActor = 0) const;

private:
    struct ObjectEntry {
        std::uint64_t order;
        Net::Wire::NetworkObject object;
    };

    // Adds `count` items of `bytes` to `actor`'s share (negative: takes them away).
    void Charge(std::int32_t actor, std::size_t RoomShare::*items, std::ptrdiff_t count,
                std::ptrdiff_t bytes);

    std::string appVersion_;
    std::string name_;
    std::uint64_t order_;
    int maxPlayers_;
    bool open_;
    bool visible_;
    std::vector<std::string> lobbyKeys_;
    std::vector<Net::Wire::MasterKey> masterKeys_;
    PropertyStore properties_;
    std::map<std::string, std::int32_t> propertyWriters_;  // last writer of each key not master-only
    std::size_t masterKeyBytes_ = 0;
    std::map<std::int32_t, RoomShare> shares_;  // actors with something in the room
    std::map<std::int32_t, Peer*> players_;
    std::int32_t nextActor_ = 1;  // actor numbers are never reused in a room
    std::int32_t master_ = 0;
    std::map<std::int32_t, ObjectEntry> objects_;
    std::uint64_t nextObjectOrder_ = 0;
    std::size_t objectBytes_ = 0;
    std::vector<Net::Wire::BufferedCall> bufferedCalls_;  // in send order
    std::size_t bufferedBytes_ = 0;
    std::vector<std::string> callNames_;  // call id - 1
    std::map<std::string, std::uint32_t, std::less<>> callIds_;
};

}  // namespace Server
