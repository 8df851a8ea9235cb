// The room this client is in, as the service last told it: name, limits, flags, custom properties
// and players (by actor number). It changes only when the service's messages arrive.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/Player.h"
#include "platform/net/PropertyTable.h"
#include "platform/net/RoomOptions.h"

namespace Net {

class Room {
public:
    Room() = default;
    // A copy's player list would point into the original's players.
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;
    Room(Room&&) = default;
    Room& operator=(Room&&) = default;

    const std::string& name() const { return name_; }
    std::int32_t maxPlayers() const { return maxPlayers_; }
    bool isOpen() const { return isOpen_; }
    bool isVisible() const { return isVisible_; }
    std::int32_t playerCount() const { return static_cast<std::int32_t>(players_.size()); }
    std::int32_t masterClientId() const { return masterActor_; }
    const PropertyTable& customProperties() const { return properties_; }
    const std::vector<std::string>& lobbyKeys() const { return lobbyKeys_; }
    const std::map<std::string, ValueType>& masterOnlyKeys() const { return masterKeys_; }

    // Null when no such player is in the room.
    const Player* GetPlayer(std::int32_t actorNumber) const;
    // Every player, by actor number; kept until a player comes or goes.
    const std::vector<const Player*>& Players() const { return list_; }

private:
    friend class NetworkClient;
    // Adds the player unless its actor number is already in the room.
    void AddPlayer(Player player);
    void RemovePlayer(std::int32_t actorNumber);
    void ListPlayers();

    std::string name_;
    std::int32_t maxPlayers_ = 0;
    bool isOpen_ = true;
    bool isVisible_ = true;
    std::int32_t masterActor_ = 0;
    std::vector<std::string> lobbyKeys_;
    std::map<std::string, ValueType> masterKeys_;
    PropertyTable properties_;
    std::map<std::int32_t, Player> players_;
    std::vector<const Player*> list_;  // players_ in order
};

}  // namespace Net
