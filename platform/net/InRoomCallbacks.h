// Events of the current room for game code. The player handed over is valid during the call.
#pragma once

#include "platform/net/Player.h"
#include "platform/net/PropertyTable.h"

namespace Net {

class InRoomCallbacks {
public:
    virtual ~InRoomCallbacks() = default;
    virtual void OnPlayerEnteredRoom(const Player& /*newPlayer*/) {}
    // The player's objects are already gone; it leaves the player list after this call.
    virtual void OnPlayerLeftRoom(const Player& /*otherPlayer*/) {}
    // The keys written and their new values (a None value: the key was removed).
    virtual void OnRoomPropertiesUpdate(const PropertyTable& /*propertiesThatChanged*/) {}
    virtual void OnPlayerPropertiesUpdate(const Player& /*targetPlayer*/,
                                          const PropertyTable& /*changedProps*/) {}
    virtual void OnMasterClientSwitched(const Player& /*newMasterClient*/) {}
};

}  // namespace Net
