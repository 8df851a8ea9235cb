/*
 * Gives each disconnect cause a short fixed text with static lifetime.
 */
#include "platform/net/transport/ClientTransport.h"

namespace Net {

const char* ToString(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None: return "none";
        case DisconnectCause::ClientDisconnect: return "client disconnect";
        case DisconnectCause::ConnectFailed: return "connect failed";
        case DisconnectCause::HostNotFound: return "host not found";
        case DisconnectCause::Timeout: return "timeout";
        case DisconnectCause::ServerClosed: return "server closed";
    }
    // The switch has no default, so a value outside the enumerators falls through to here.
    return "unknown";
}

}  // namespace Net
