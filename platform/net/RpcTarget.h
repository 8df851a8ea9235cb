// Who a remote call reaches.
#pragma once

#include <cstdint>

namespace Net {

enum class RpcTarget : std::uint8_t {
    All,           // every client; the sender runs it at once, inside the send
    Others,        // every client but the sender
    AllBuffered,   // like All, and kept for later joiners while the object lives
    MasterClient,  // whoever is master when the service relays it, the sender included
};

const char* ToString(RpcTarget target);

}  // namespace Net
