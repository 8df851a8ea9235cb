// Who sent what reaches a remote call, a state read or a creation callback. The sender's actor
// number is stamped by the service, never claimed by the sending client.
#pragma once

#include <cstdint>

namespace Net {

class NetworkView;

struct MessageInfo {
    std::int32_t senderActor = 0;  // the player who sent it; the local player's for a call it ran itself
    NetworkView* view = nullptr;   // the view the message is addressed to
};

}  // namespace Net
