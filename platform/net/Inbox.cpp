/*
 * Turns received packets into a queue of messages that are popped one at a time. Receive parses a
 * batch into the arena, drops or thins it if it is unreliable, and queues pointers to the messages
 * left. Pop just advances next_, so what it returned stays readable while later packets arrive.
 * Recycle then clears queue, index and arena together, since the pointers must not outlive the
 * arena's contents.
 */
#include "platform/net/Inbox.h"

#include <algorithm>

namespace Net {

Inbox::Inbox() : firstBlock_(kFirstBlock), arena_(firstBlock_.data(), firstBlock_.size()) {}

bool Inbox::Receive(const ReceivedPacket& packet) {
    auto& batch = *google::protobuf::Arena::CreateMessage<Wire::ServerBatch>(&arena_);
    if (!Wire::DecodeBatch(packet.bytes, batch, whyNot_)) return false;
    if (packet.delivery == Delivery::Unreliable) {
        // Zero means that no unreliable batch was taken yet. After batch 7, batch 6 is dropped and
        // still returns true, as it was readable.
        if (lastUnreliable_ != 0 && !Wire::IsNewerSequence(batch.sequence(), lastUnreliable_)) return true;
        lastUnreliable_ = batch.sequence();
        KeepNewestStates(batch);
    }
    for (Wire::ServerMessage& m : *batch.mutable_messages()) queue_.push_back(&m);
    return true;
}

const Wire::ServerMessage& Inbox::Pop() { return *queue_[next_++]; }

void Inbox::PushFront(std::vector<Wire::ServerMessage> messages) {
    std::vector<Wire::ServerMessage*> front;
    for (Wire::ServerMessage& m : messages) {
        auto* copy = google::protobuf::Arena::CreateMessage<Wire::ServerMessage>(&arena_);
        *copy = std::move(m);
        front.push_back(copy);
    }
    // Inserting at next_ puts these behind what was popped and before what waits.
    queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(next_), front.begin(), front.end());
}

void Inbox::Recycle() {
    if (!empty()) return;
    queue_.clear();
    next_ = 0;
    arena_.Reset();
}

void Inbox::Reset() {
    // A message being read stays where it is until the next Recycle.
    queue_.resize(next_);
    lastUnreliable_ = 0;
}

void Inbox::KeepNewestStates(Wire::ServerBatch& batch) {
    auto& messages = *batch.mutable_messages();
    // Newest first: a view already seen has a later state in the batch.
    seen_.clear();
    keep_.assign(static_cast<std::size_t>(messages.size()), true);
    for (int i = messages.size() - 1; i >= 0; --i) {
        const Wire::ServerMessage& m = messages[i];
        if (!m.has_state_update()) continue;
        // For views 4, 9, 4 the backward pass keeps the last 4 and the 9.
        const std::int32_t view = m.state_update().view_id();
        const auto at = std::lower_bound(seen_.begin(), seen_.end(), view);
        if (at != seen_.end() && *at == view)
            keep_[static_cast<std::size_t>(i)] = false;
        else
            seen_.insert(at, view);
    }
    // What is kept moves to the front in order; the rest is cut off.
    int kept = 0;
    for (int i = 0; i < messages.size(); ++i)
        if (keep_[static_cast<std::size_t>(i)]) messages.SwapElements(i, kept++);
    messages.DeleteSubrange(kept, messages.size() - kept);
}

}  // namespace Net
