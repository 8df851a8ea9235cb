// How many clients the server takes while it is not busy: as many as its core would hold at
// busy-cpu-percent, at what each player in a room cost over the last measure. The players in rooms
// are those sending: a client on its way in costs little until it plays, so counting it at their
// cost keeps room for it. A burst of newcomers past that is turned away at once, before the server
// has a second of their load to measure; one the core holds comes in whole, however fast.
#pragma once

#include <cstddef>

namespace Server {

class LoadCap {
public:
    // Below this many players in rooms the loop's own cost outweighs theirs: no cap.
    static constexpr std::size_t kFewestToProject = 100;

    // `percent`: the share of its core the server used while `playing` players were in rooms.
    static std::size_t For(std::size_t playing, double percent, double busyPercent);
};

}  // namespace Server
