// The batch entries the service encodes its messages into, each shared by the queues of every
// recipient. An entry whose queues have all let go of it is written again for a later message and
// keeps its storage, so a steady tick allocates none. Used by the service's thread only.
#pragma once

#include "platform/net/wire/protocol.pb.h"
#include "server/core/PeerOutbox.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Server {

class EntryPool {
public:
    // `message` as its batch entry.
    EncodedMessage Encode(const Net::Wire::ServerMessage& message);

private:
    std::shared_ptr<std::vector<std::uint8_t>> Free();

    std::vector<std::shared_ptr<std::vector<std::uint8_t>>> entries_;
    std::size_t next_ = 0;  // where the look for a free entry starts: they come free in about the order taken
};

}  // namespace Server
