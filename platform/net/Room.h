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
    // Every player, by actor number.
    std::vector<const Player*> Players() const;

private:
    friend class NetworkClient;
    std::string name_;
    std::int32_t maxPlayers_ = 0;
    bool isOpen_ = true;
    bool isVisible_ = true;
    std::int32_t masterActor_ = 0;
    std::vector<std::string> lobbyKeys_;
    std::map<std::string, ValueType> masterKeys_;
    PropertyTable properties_;
    std::map<std::int32_t, Player> players_;
};

}  // namespace Net
