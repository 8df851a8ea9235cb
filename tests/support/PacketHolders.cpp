#include "tests/support/PacketHolders.h"

#include <algorithm>
#include <thread>

namespace TestSupport {

PacketHolders::PacketHolders(const std::string& server, std::uint16_t port, int count) {
    for (int i = 0; i < count; ++i) {
        clients_.push_back(std::make_unique<UnfinishedPacketClient>(server, port));
    }
}

std::size_t PacketHolders::Welcomed() const {
    return static_cast<std::size_t>(
        std::count_if(clients_.begin(), clients_.end(), [](const auto& c) { return c->Welcomed(); }));
}

std::size_t PacketHolders::Gone() const {
    return static_cast<std::size_t>(
        std::count_if(clients_.begin(), clients_.end(), [](const auto& c) { return c->Gone(); }));
}

bool PacketHolders::PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        for (auto& client : clients_) {
            client->Poll();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

void PacketHolders::PollFor(std::chrono::milliseconds span) {
    PollUntil([] { return false; }, span);
}

void PacketHolders::SendUnfinished(int packets, std::size_t bytes) {
    for (auto& client : clients_) {
        for (int p = 0; p < packets; ++p) {
            client->SendUnfinished(bytes);
        }
    }
}

}  // namespace TestSupport
