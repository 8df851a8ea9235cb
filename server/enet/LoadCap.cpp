/*
 * Projects a client cap from the measured load: 400 players at 20 % with a limit of 80 % give 400
 * x sqrt(4) = 800, plus the lobby; SIZE_MAX means no cap.
 */
#include "server/enet/LoadCap.h"

#include <cmath>
#include <cstdint>

namespace Server {

std::size_t LoadCap::For(std::size_t playing, std::size_t lobby, double percent, double busyPercent) {
    if (playing < kFewestToProject || !(percent > 0.0)) {
        return SIZE_MAX;
    }
    const double held = std::floor(static_cast<double>(playing) * std::sqrt(busyPercent / percent));
    if (held >= static_cast<double>(SIZE_MAX / 2)) {
        return SIZE_MAX;
    }
    return static_cast<std::size_t>(held) + lobby;
}

}  // namespace Server
