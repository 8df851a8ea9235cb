// The players of some whole rooms, driven from one thread: they connect a few at a time, join
// their rooms, then each sends at its own moment of every 100 ms (a state each time, a call every
// fifth, a ping every tenth) while everything that arrives is read as soon as its socket wakes.
#pragma once

#include "bench/server/load/LoadClient.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace Load {

// Times of one run in microseconds since `epoch`.
struct LoadSchedule {
    std::chrono::steady_clock::time_point epoch;
    std::int64_t setUpEndUs = 0;   // players not in their room by then do not send
    std::int64_t windowBeginUs = 0;
    std::int64_t windowEndUs = 0;  // sending stops
    std::int64_t endUs = 0;        // receiving stops

    std::int64_t NowUs() const;
};

struct ThreadResult {
    LoadSupport::LoadTally tally;
    std::uint64_t bytesUp = 0;    // in the window
    std::uint64_t bytesDown = 0;
    int inRoom = 0;
    int refused = 0;
    int noRoom = 0;  // members of a room whose creator did not get in
    int failed = 0;  // neither in their room nor refused, nor of such a room
};

class LoadThread {
public:
    // `late` players connect a second after the traffic starts, while the others play, and join
    // until the window opens, each sending once in its room.
    LoadThread(std::vector<LoadClientDesc> players, const LoadSchedule& schedule, bool late = false);
    ~LoadThread();

    // Connects and joins the players, says it is ready, waits for `trafficStartUs` to be set (the
    // schedule's window is set before it) and sends until the window ends.
    void Run(const std::atomic<std::int64_t>& trafficStartUs);
    const ThreadResult& Result() const { return result_; }
    bool Ready() const { return ready_.load(); }

private:
    struct Player {
        std::unique_ptr<LoadClient> client;
        std::int64_t offsetUs = 0;  // its moment in each 100 ms
        int recipients = 0;
    };

    // How far a thread is in bringing its players in.
    struct Admission {
        std::size_t opened = 0;
        std::int64_t paceUs = 0;  // between two players opening
        std::int64_t nextOpen = 0;
        std::int64_t nextSweep = 0;
    };

    // Opens players a few at a time, asks for each member's room once it is made, and services
    // them; true when every one is in its room, refused or gone.
    bool Admit(Admission& admission);
    // Counts where the players got to and whom each one's room holds.
    void Settle();
    void Traffic(std::int64_t startUs);
    void Wait(std::int64_t untilUs);
    std::uint64_t BytesUp() const;
    std::uint64_t BytesDown() const;

    const LoadSchedule& schedule_;
    bool late_ = false;
    std::vector<Player> players_;  // by room, the creator first
    std::vector<std::size_t> order_;  // indices by offset
    int epoll_ = -1;
    ThreadResult result_;
    std::atomic<bool> ready_{false};
};

}  // namespace Load
