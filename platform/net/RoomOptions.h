// What a client asks for when it creates a room. Zero and empty mean the service's defaults.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/PropertyTable.h"
#include "platform/net/Value.h"

namespace Net {

struct RoomOptions {
    std::int32_t maxPlayers = 0;         // 0: the service's limit
    bool isOpen = true;                  // others may join
    bool isVisible = true;               // random joins may find it
    PropertyTable customRoomProperties;  // the room's first properties
    std::vector<std::string> lobbyKeys;  // properties a random join may filter on
    // Keys only the master client may write, each with the one kind it may hold (None: any kind).
    std::map<std::string, ValueType> masterOnlyKeys;
};

}  // namespace Net
