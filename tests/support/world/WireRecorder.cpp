#include "tests/support/world/WireRecorder.h"

bool WireRecorder::Send(std::span<const std::uint8_t> bytes, Net::Delivery delivery) {
    Net::Wire::ClientBatch batch;
    if (Net::Wire::Decode(bytes, batch))
        for (const auto& m : batch.messages()) sent_->push_back(m);
    return link_->Send(bytes, delivery);
}

void WireRecorder::Poll(std::vector<Net::ReceivedPacket>& received) {
    const std::size_t first = received.size();
    link_->Poll(received);
    for (std::size_t i = first; i < received.size(); ++i) {
        Net::Wire::ServerBatch batch;
        if (!Net::Wire::Decode(received[i].bytes, batch)) continue;
        for (const auto& m : batch.messages())
            if (m.has_remote_call()) relayed_->push_back({m.sender(), m.remote_call()});
    }
}
