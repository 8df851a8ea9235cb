// Who sent what reaches a remote call, a state read or a creation callback. The sender's actor
// number is stamped by the service, never claimed by the sending client.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/net/CallRefusal.h"

namespace Net {

class NetworkView;

struct MessageInfo {
    std::int32_t senderActor = 0;  // the player who sent it; the local player's for a call it ran itself
    NetworkView* view = nullptr;   // the view the message is addressed to
    std::string_view call;         // the remote call's wire name; empty for other messages

    // A receiver that cannot take the call's values refuses it through the same path as the sender
    // checks: one log line and an entry in the client's RefusalRecord. The receiver then returns.
    void Refuse(CallRefusal reason, std::string_view detail) const;
};

}  // namespace Net
