#include "platform/net/Outbox.h"

namespace Net {

namespace {
// Below the service's packet limits (64 KiB, 512 messages), with room for the batch's own fields.
constexpr std::size_t kMaxBatchBytes = 60 * 1024;
constexpr int kMaxBatchMessages = 500;
}  // namespace

Wire::ClientMessage& Outbox::Add() { return reliable_.emplace_back(); }

Wire::StateUpdate& Outbox::AddState() { return *unreliable_.emplace_back().mutable_state_update(); }

void Outbox::Flush(ClientTransport& transport) {
    SendBatches(transport, reliable_, Delivery::Reliable, reliableSequence_);
    SendBatches(transport, unreliable_, Delivery::Unreliable, unreliableSequence_);
    transport.Flush();
}

void Outbox::Reset() {
    reliable_.clear();
    unreliable_.clear();
    reliableSequence_ = 0;
    unreliableSequence_ = 0;
}

void Outbox::SendBatches(ClientTransport& transport, std::vector<Wire::ClientMessage>& messages,
                         Delivery delivery, std::uint32_t& sequence) {
    Wire::ClientBatch batch;
    std::size_t bytes = 0;
    auto send = [&] {
        if (batch.messages_size() == 0) return;
        batch.set_sequence(++sequence);
        transport.Send(Wire::EncodeBatch(batch), delivery);
        batch.Clear();
        bytes = 0;
    };
    for (Wire::ClientMessage& m : messages) {
        const std::size_t size = m.ByteSizeLong() + 8;
        if (batch.messages_size() >= kMaxBatchMessages || (bytes > 0 && bytes + size > kMaxBatchBytes))
            send();
        bytes += size;
        *batch.add_messages() = std::move(m);
    }
    send();
    messages.clear();
}

}  // namespace Net
