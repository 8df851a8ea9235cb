// One load run: starts the program under load, brings the players in over client threads, lets
// them send through a warm-up and a measuring window, and reads the program's CPU and memory at
// the window's edges.
#pragma once

#include "bench/server/load/LoadWire.h"
#include "tests/support/load/LoadTally.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Load {

struct LoadOptions {
    LoadTarget target = LoadTarget::Server;
    std::string program;                  // zuzid-server or a relay
    std::vector<std::string> programArgs; // passed after the port
    std::uint16_t port = 5070;
    int core = -1;        // pin the program to this core
    int cores = 1;        // and to the next ones, this many in all
    int nice = 0;         // the program's scheduling priority
    int players = 225;    // in rooms of 15
    int latePlayers = 0;  // more, in rooms of their own, joining while the others play
    int threads = 4;      // client threads
    double warmupSeconds = 5;
    double windowSeconds = 20;
    double drainSeconds = 2;   // receiving goes on this long after the window
    double setUpSeconds = 60;  // players not in their room by then do not send
    std::string perfFile;      // non-empty: the window is profiled with perf into this file
    double tickMs = 50;        // the server's tick; a run holds when p99 <= tick + 10 ms
};

struct LoadReport {
    int players = 0;
    int inRoom = 0;
    int refused = 0;
    int failed = 0;
    double windowSeconds = 0;
    double cpuSeconds = 0;  // the program's, in the window
    double rssBeginMiB = 0;
    double rssEndMiB = 0;
    double rssMaxMiB = 0;
    std::uint64_t bytesUp = 0;
    std::uint64_t bytesDown = 0;
    LoadSupport::LoadTally tally;
    bool programDied = false;
    // The late joiners, apart.
    int latePlayers = 0;
    int lateInRoom = 0;
    int lateRefused = 0;
    int lateNoRoom = 0;
    int lateFailed = 0;
    LoadSupport::LoadTally lateTally;

    double DeliveriesPerCpuSecond() const;
    // Bytes per second per player in the room.
    double DownPerPlayer() const;
    double UpPerPlayer() const;
    bool Holds(double tickMs) const;
};

class LoadRun {
public:
    static LoadReport Run(const LoadOptions& options);
};

}  // namespace Load
