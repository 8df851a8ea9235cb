/*
 * Builds outgoing messages on an arena and sends them as numbered batches. Add and AddState only
 * queue a message; Flush sends the reliable queue, then the unreliable one, each with its own
 * sequence, before it empties both.
 */
#include "platform/net/Outbox.h"

#include "platform/net/wire/BatchWriter.h"

namespace Net {

namespace {
// Below the service's packet limits (64 KiB, 512 messages), with room for the batch's own fields.
constexpr std::size_t kMaxBatchBytes = 60 * 1024;
constexpr int kMaxBatchMessages = 500;
// Enough for a steady flush: a few state updates and calls.
constexpr std::size_t kArenaBlockBytes = 2 * 1024;
}  // namespace

// block_ is declared before arena_, so it exists when the arena takes it as its first block.
Outbox::Outbox() : block_(kArenaBlockBytes), arena_(block_.data(), block_.size()) {}

Wire::ClientMessage& Outbox::Add() {
    return *reliable_.emplace_back(google::protobuf::Arena::CreateMessage<Wire::ClientMessage>(&arena_));
}

Wire::StateUpdate& Outbox::AddState() {
    return *unreliable_.emplace_back(google::protobuf::Arena::CreateMessage<Wire::ClientMessage>(&arena_))
                ->mutable_state_update();
}

void Outbox::Flush(ClientTransport& transport) {
    SendBatches(transport, reliable_, Delivery::Reliable, reliableSequence_);
    SendBatches(transport, unreliable_, Delivery::Unreliable, unreliableSequence_);
    Drop();
    transport.Flush();
}

void Outbox::Reset() {
    Drop();
    reliableSequence_ = 0;
    unreliableSequence_ = 0;
}

void Outbox::Drop() {
    // Both lists point into the arena, so they are emptied together with it; references from Add
    // and AddState end here.
    reliable_.clear();
    unreliable_.clear();
    arena_.Reset();
}

void Outbox::SendBatches(ClientTransport& transport, const std::vector<Wire::ClientMessage*>& messages,
                         Delivery delivery, std::uint32_t& sequence) {
    Wire::BatchWriter writer(batch_);
    int count = 0;
    std::size_t bytes = 0;
    auto send = [&] {
        if (count == 0) return;
        transport.Send(batch_, delivery);
        count = 0;
        bytes = 0;
    };
    for (const Wire::ClientMessage* m : messages) {
        const std::size_t size = m->ByteSizeLong() + 8;
        // With 61,000 bytes counted, a message counted as 508 would pass 61,440, so the batch goes
        // out first. A single message above the limit still gets a batch of its own.
        if (count >= kMaxBatchMessages || (bytes > 0 && bytes + size > kMaxBatchBytes)) send();
        if (count == 0) {
            batch_.clear();
            writer.Start(++sequence);
        }
        ++count;
        bytes += size;
        writer.Add(*m);
    }
    // Sends the last, partly filled batch.
    send();
}

}  // namespace Net
