// How many clients the server takes while it is not busy: about as many as its core would hold at
// busy-cpu-percent, from what the players in rooms cost over the last measure. Those are the ones
// sending: a client on its way in costs little until it plays, so counting it at their cost keeps
// room for it; a client welcomed and in no room, browsing the rooms, sends next to nothing and comes
// on top. A player costs more the more there are (each is relayed to and walked over by the
// others), and the newest have not shown their whole cost yet, so the load is taken to grow with
// the square of the players: the cap closes in on the busy share over a few measures instead of
// passing it. A burst of newcomers past that is turned away at once, before the server has a
// second of their load to measure; one the core holds comes in whole.
#pragma once

#include <cstddef>

namespace Server {

class LoadCap {
public:
    // Below this many players in rooms the loop's own cost outweighs theirs: no cap.
    static constexpr std::size_t kFewestToProject = 100;

    // `percent`: the share of its core the server used while `playing` players were in rooms.
    // `lobby` clients, welcomed and in no room, send next to nothing and come on top of the players.
    static std::size_t For(std::size_t playing, std::size_t lobby, double percent, double busyPercent);
};

}  // namespace Server
