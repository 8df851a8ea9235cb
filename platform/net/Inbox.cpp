#include "platform/net/Inbox.h"

#include <set>

namespace Net {

bool Inbox::Receive(const ReceivedPacket& packet) {
    Wire::ServerBatch batch;
    if (!Wire::Decode(packet.bytes, batch)) return false;
    if (packet.delivery == Delivery::Unreliable) {
        if (lastUnreliable_ != 0 && !Wire::IsNewerSequence(batch.sequence(), lastUnreliable_)) return true;
        lastUnreliable_ = batch.sequence();
        KeepNewestStates(batch);
    }
    for (Wire::ServerMessage& m : *batch.mutable_messages()) queue_.push_back(std::move(m));
    return true;
}

Wire::ServerMessage Inbox::Pop() {
    Wire::ServerMessage m = std::move(queue_.front());
    queue_.pop_front();
    return m;
}

void Inbox::PushFront(std::vector<Wire::ServerMessage> messages) {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) queue_.push_front(std::move(*it));
}

void Inbox::Reset() {
    queue_.clear();
    lastUnreliable_ = 0;
}

void Inbox::KeepNewestStates(Wire::ServerBatch& batch) {
    auto& messages = *batch.mutable_messages();
    std::set<std::int32_t> seen;
    std::vector<Wire::ServerMessage> kept;
    for (int i = messages.size() - 1; i >= 0; --i) {
        Wire::ServerMessage& m = messages[i];
        if (m.has_state_update() && !seen.insert(m.state_update().view_id()).second) continue;
        kept.push_back(std::move(m));
    }
    messages.Clear();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) *messages.Add() = std::move(*it);
}

}  // namespace Net
