/*
 * Wraps a real link and decodes a copy of the traffic in both directions, while the bytes
 * themselves pass on unchanged.
 */
#include "tests/support/world/WireRecorder.h"

bool WireRecorder::Send(std::span<const std::uint8_t> bytes, Net::Delivery delivery) {
    Net::Wire::ClientBatch batch;
    std::string whyNot;
    // A batch that does not decode is not recorded but is still sent.
    if (Net::Wire::DecodeBatch(bytes, batch, whyNot))
        for (const auto& m : batch.messages()) sent_->push_back(m);
    return link_->Send(bytes, delivery);
}

void WireRecorder::Poll(std::vector<Net::ReceivedPacket>& received) {
    // The caller's vector may already hold packets; starting here avoids recording those twice.
    const std::size_t first = received.size();
    link_->Poll(received);
    for (std::size_t i = first; i < received.size(); ++i) {
        Net::Wire::ServerBatch batch;
        std::string whyNot;
        if (!Net::Wire::DecodeBatch(received[i].bytes, batch, whyNot)) continue;
        for (const auto& m : batch.messages()) {
            if (m.has_joined_room()) {
                // Call numbers belong to a room, so joining starts the table afresh, numbering the
                // listed names from 1.
                callIds_.Clear();
                std::uint32_t id = 0;
                for (const std::string& name : m.joined_room().call_names()) callIds_.Name(++id, name);
            }
            if (m.has_call_named()) callIds_.Name(m.call_named().call_id(), m.call_named().method());
            if (!m.has_remote_call()) continue;
            const std::string* method = callIds_.NameOf(m.remote_call().call_id());
            // A number without a known name falls back to the method text in the call itself.
            relayed_->push_back({Net::Wire::SenderOf(m.sender(), m.remote_call().view_id()),
                                 method ? *method : m.remote_call().method(), m.remote_call()});
        }
    }
}
