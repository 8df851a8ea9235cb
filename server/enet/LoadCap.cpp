#include "server/enet/LoadCap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Server {

std::size_t LoadCap::For(std::size_t peers, double percent, double busyPercent) {
    if (peers < kFewestToProject || !(percent > 0.0)) {
        return SIZE_MAX;
    }
    const double held = std::floor(static_cast<double>(peers) * busyPercent / percent);
    if (held >= static_cast<double>(SIZE_MAX / 2)) {
        return peers + peers / kGrowthShare;
    }
    return std::clamp(static_cast<std::size_t>(held), peers, peers + peers / kGrowthShare);
}

}  // namespace Server
