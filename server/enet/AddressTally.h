// The connections each IP address holds across all of the server's gates, so that
// max-peers-per-address holds for the whole server when its sockets share a port (ENet counts
// only the connections of its own host). Used from every I/O thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

namespace Server {

class AddressTally {
public:
    explicit AddressTally(int limit) : limit_(limit) {}

    // Counts one more connection from `address`; false, counting nothing, when it holds its limit.
    bool Take(std::uint32_t address);
    void Give(std::uint32_t address);

private:
    const int limit_;
    std::mutex lock_;  // guards counts_
    std::map<std::uint32_t, int> counts_;
};

}  // namespace Server
