// A player of the current room as this client knows it: actor number, nickname and custom
// properties. The client keeps one per player while the room lasts; game code reads them through
// the client and must not keep a pointer past the player's OnPlayerLeftRoom.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/PropertyTable.h"

namespace Net {

class Player {
public:
    Player(std::int32_t actorNumber, std::string nickName, bool isLocal) :
        actorNumber_(actorNumber), nickName_(std::move(nickName)), isLocal_(isLocal) {}

    // 1, 2, 3... in the order players entered the room; never reused within a room.
    std::int32_t actorNumber() const { return actorNumber_; }
    const std::string& nickName() const { return nickName_; }
    bool isLocal() const { return isLocal_; }
    const PropertyTable& customProperties() const { return properties_; }

private:
    friend class NetworkClient;
    std::int32_t actorNumber_;
    std::string nickName_;
    bool isLocal_;
    PropertyTable properties_;
};

}  // namespace Net
