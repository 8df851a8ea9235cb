// Connection events for game code. A component that implements this registers with
// NetworkClient::AddCallbackTarget; every method has an empty default.
#pragma once

#include "platform/net/transport/ClientTransport.h"

namespace Net {

class ConnectionCallbacks {
public:
    virtual ~ConnectionCallbacks() = default;
    // The service welcomed this client: it may now join or create a room.
    virtual void OnConnectedToMaster() {}
    // The connection ended (asked for, refused, failed or lost); also after a failed connect.
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}
};

}  // namespace Net
