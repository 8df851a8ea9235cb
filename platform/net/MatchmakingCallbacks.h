// Room entry and exit events for game code. A failure carries the service's error code (the
// numbers of the wire's ErrorCode) and a text for the log.
#pragma once

#include <string>

namespace Net {

class MatchmakingCallbacks {
public:
    virtual ~MatchmakingCallbacks() = default;
    // This client made the room; OnJoinedRoom follows at once.
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(int /*returnCode*/, const std::string& /*message*/) {}
    // The room's players and properties are known; its objects and buffered calls follow.
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(int /*returnCode*/, const std::string& /*message*/) {}
    // No room matched the filter (or none was open).
    virtual void OnJoinRandomFailed(int /*returnCode*/, const std::string& /*message*/) {}
    // This client is out of its room (left, or the connection ended).
    virtual void OnLeftRoom() {}
};

}  // namespace Net
