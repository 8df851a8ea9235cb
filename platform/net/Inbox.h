// What arrived from the service and waits for delivery, in arrival order. Unreliable batches older
// than one already taken are dropped, and of several state updates for one view in a batch only the
// last is kept: for state, only the newest counts.
// The messages are read into an arena that is emptied once none waits and none is read any more
// (Recycle), so that receiving allocates nothing while a frame's messages fit its first block.
#pragma once

#include <google/protobuf/arena.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/transport/ClientTransport.h"
#include "platform/net/wire/Framing.h"

namespace Net {

class Inbox {
public:
    Inbox();
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;

    // False when the packet is not a readable batch (it is then dropped, and whyNot() says why).
    bool Receive(const ReceivedPacket& packet);
    const std::string& whyNot() const { return whyNot_; }
    bool empty() const { return next_ == queue_.size(); }
    // The oldest waiting message; it stays readable until the next Recycle.
    const Wire::ServerMessage& Pop();
    // Puts messages in front of everything waiting, keeping their order.
    void PushFront(std::vector<Wire::ServerMessage> messages);
    // Frees the messages handed out, when none waits; call it where none is being read.
    void Recycle();
    // A new connection: nothing waits and batches are numbered afresh.
    void Reset();

private:
    // Bytes; a frame's messages fit in it (a client of a full room uses 5.3 kB at most once the
    // round runs; joins and snapshots take a few more blocks).
    static constexpr std::size_t kFirstBlock = 8 * 1024;

    void KeepNewestStates(Wire::ServerBatch& batch);

    std::vector<char> firstBlock_;  // the arena's first block, kept across its resets
    google::protobuf::Arena arena_;
    std::vector<Wire::ServerMessage*> queue_;  // in the arena; from next_ on they wait
    std::size_t next_ = 0;
    std::uint32_t lastUnreliable_ = 0;
    std::vector<std::int32_t> seen_;  // KeepNewestStates' views, sorted; kept for their room
    std::vector<bool> keep_;
    std::string whyNot_;
};

}  // namespace Net
