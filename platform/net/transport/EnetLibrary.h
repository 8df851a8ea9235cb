// What the ENet client and the ENet server share: library start-up and the channel layout.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Net {

class EnetLibrary {
public:
    // Reliable packets go on channel 0; unreliable (sequenced) ones on channel 1.
    static constexpr std::uint8_t kReliableChannel = 0;
    static constexpr std::uint8_t kUnreliableChannel = 1;
    static constexpr std::size_t kChannelCount = 2;
    // Disconnect data the server sends when it closes a connection on purpose.
    static constexpr std::uint32_t kClosedByServer = 1;

    // Starts ENet once per process; false when it cannot start.
    static bool Initialize();
};

}  // namespace Net
