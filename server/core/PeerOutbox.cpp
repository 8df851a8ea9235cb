/*
 * Gathers one client's outgoing messages and joins them into at most one packet per channel at
 * each flush. Reliable entries are all kept, in order, while states_ and stateViews_ run index for
 * index so that a view has a single pending state. The two channels number their batches
 * separately.
 */
#include "server/core/PeerOutbox.h"

#include <algorithm>

#include "platform/net/wire/BatchWriter.h"

namespace Server {

void PeerOutbox::QueueState(std::int32_t viewId, EncodedMessage message) {
    const auto slot = std::find(stateViews_.begin(), stateViews_.end(), viewId);
    if (slot == stateViews_.end()) {
        stateViews_.push_back(viewId);
        states_.push_back(std::move(message));
    } else {
        states_[static_cast<std::size_t>(slot - stateViews_.begin())] = std::move(message);
    }
}

void PeerOutbox::Flush(PeerId peer, std::int64_t serverTimeMs, Outbox& out) {
    std::vector<std::vector<std::uint8_t>>& spare = out.spareBytes;
    // An empty queue makes no packet and uses up no sequence number, so each channel counts 1, 2,
    // 3 over the batches really written.
    if (!reliable_.empty()) {
        out.packets.push_back(
            {peer, Channel::Reliable, WriteBatch(++reliableSequence_, serverTimeMs, reliable_, spare)});
        reliable_.clear();
    }
    if (!states_.empty()) {
        out.packets.push_back(
            {peer, Channel::Unreliable, WriteBatch(++unreliableSequence_, serverTimeMs, states_, spare)});
        states_.clear();
        stateViews_.clear();
    }
}

std::vector<std::uint8_t> PeerOutbox::WriteBatch(std::uint32_t sequence, std::int64_t serverTimeMs,
                                                 const std::vector<EncodedMessage>& messages,
                                                 std::vector<std::vector<std::uint8_t>>& spare) {
    // The sum only sizes the reserve below; a longer batch would still grow the vector.
    std::size_t size = 16;
    for (const EncodedMessage& message : messages) {
        size += message->size();
    }
    std::vector<std::uint8_t> bytes;
    if (!spare.empty()) {
        // A recycled buffer keeps its capacity through clear, so a large enough one needs no
        // allocation.
        bytes = std::move(spare.back());
        spare.pop_back();
        bytes.clear();
    }
    bytes.reserve(size);
    Net::Wire::BatchWriter(bytes).Start(sequence, serverTimeMs);
    for (const EncodedMessage& message : messages) {
        bytes.insert(bytes.end(), message->begin(), message->end());
    }
    return bytes;
}

}  // namespace Server
