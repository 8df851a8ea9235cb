// How many clients the server takes while it is not busy: as many as its core would hold at
// busy-cpu-percent, at what each client it holds cost over the last measure, and a tenth more than
// it holds at most, since a client costs more the more there are. A burst of newcomers is so
// turned away at once, before the server has a second of their load to measure.
#pragma once

#include <cstddef>

namespace Server {

class LoadCap {
public:
    // Below this many clients the loop's own cost outweighs theirs: no cap.
    static constexpr std::size_t kFewestToProject = 100;
    static constexpr std::size_t kGrowthShare = 10;  // of those it holds, one in this many more at most

    // `percent`: the share of its core the server used while it held `peers` clients.
    static std::size_t For(std::size_t peers, double percent, double busyPercent);
};

}  // namespace Server
