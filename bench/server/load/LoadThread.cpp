/*
 * Drives its players through one epoll descriptor on the calling thread. Run brings the players in
 * by repeated calls to Admit, counts the outcome with Settle, raises the ready flag and hands over
 * to Traffic; a late thread raises the flag at once and does its admission inside Traffic. Wait
 * sits between these steps and services the clients whose sockets woke. A player's index in
 * players_ is also its epoll key, so the vector must keep its order once clients are open.
 */
#include "bench/server/load/LoadThread.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <map>
#include <thread>

namespace Load {

namespace {

constexpr std::int64_t kCycleUs = 100'000;
constexpr int kCallEvery = 5;   // cycles: 2 calls a second
constexpr int kPingEvery = 10;  // 1 ping a second
// Handshakes in flight from one thread, so that the server's guard against connection floods does
// not drop them.
constexpr int kConnectingAtOnce = 16;

bool Settled(ClientPhase phase) {
    return phase == ClientPhase::InRoom || phase == ClientPhase::Refused || phase == ClientPhase::Gone ||
           phase == ClientPhase::NoRoom;
}

}  // namespace

std::int64_t LoadSchedule::NowUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - epoch)
        .count();
}

LoadThread::LoadThread(std::vector<LoadClientDesc> players, const LoadSchedule& schedule, bool late)
    : schedule_(schedule), late_(late), epoll_(epoll_create1(0)) {
    // Each player's moment of the cycle, spread evenly and shuffled by a fixed rule.
    const std::size_t count = players.size();
    for (std::size_t i = 0; i < count; ++i) {
        // 7919 is prime, so each remainder comes up once unless count is a multiple of it. With
        // 300 players, player 1 gets 7919 % 300 = 119 and so an offset of 119 * 100000 / 300 =
        // 39666 us.
        const auto spread = static_cast<std::int64_t>((i * 7919) % std::max<std::size_t>(count, 1));
        players_.push_back({std::make_unique<LoadClient>(players[i]),
                            spread * kCycleUs / static_cast<std::int64_t>(std::max<std::size_t>(count, 1)), 0});
    }
    order_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        order_[i] = i;
    }
    // Traffic stops at the first player not yet due, which works only while the offsets ascend.
    std::sort(order_.begin(), order_.end(),
              [&](std::size_t a, std::size_t b) { return players_[a].offsetUs < players_[b].offsetUs; });
}

LoadThread::~LoadThread() {
    players_.clear();
    if (epoll_ >= 0) {
        close(epoll_);
    }
}

void LoadThread::Run(const std::atomic<std::int64_t>& trafficStartUs) {
    if (!late_) {
        Admission admission;
        while (schedule_.NowUs() < schedule_.setUpEndUs && !Admit(admission)) {
            Wait(schedule_.NowUs() + 2'000);
        }
        Settle();
    }
    ready_ = true;
    // Zero means not set yet; waiting in short steps keeps incoming packets read in the meantime.
    while (trafficStartUs.load() == 0) {
        Wait(schedule_.NowUs() + 1'000);
    }
    const std::int64_t start = trafficStartUs.load();
    if (late_) {
        std::this_thread::sleep_until(schedule_.epoch + std::chrono::microseconds{start + 1'000'000});
    }
    Traffic(start);
}

bool LoadThread::Admit(Admission& admission) {
    int unsettled = 0;
    // Stays false until an earlier call has opened the last player; with no players it is true at
    // once.
    bool all = admission.opened == players_.size();
    std::map<int, ClientPhase> creators;  // by room
    for (std::size_t i = 0; i < admission.opened; ++i) {
        LoadClient& client = *players_[i].client;
        if (client.Desc().slot == 0) {
            creators[client.Desc().room] = client.Phase();
        } else if (creators[client.Desc().room] == ClientPhase::InRoom) {
            // Reached on each pass while the creator is in the room, whatever the member's own
            // phase, so Join must bear repeated calls.
            client.Join();
        } else if (Settled(creators[client.Desc().room]) && client.Phase() == ClientPhase::Welcomed) {
            // The room will not come, and a member left waiting for it would hold up admission
            // until the deadline.
            client.GiveUp();
        }
        unsettled += Settled(client.Phase()) ? 0 : 1;
        all = all && Settled(client.Phase());
    }
    if (all) {
        return true;
    }
    // Players waiting for their room count as unsettled too, not just handshakes. During set-up
    // paceUs is 0, so only this limit holds back the next player.
    while (admission.opened < players_.size() && unsettled < kConnectingAtOnce &&
           schedule_.NowUs() >= admission.nextOpen) {
        admission.nextOpen = schedule_.NowUs() + admission.paceUs;
        LoadClient& client = *players_[admission.opened].client;
        if (client.Open()) {
            epoll_event event{.events = EPOLLIN, .data = {.u64 = admission.opened}};
            epoll_ctl(epoll_, EPOLL_CTL_ADD, client.Fd(), &event);
            ++unsettled;
        }
        ++admission.opened;
    }
    const std::int64_t now = schedule_.NowUs();
    if (now >= admission.nextSweep) {
        // ENet resends lost handshakes only when it is serviced.
        for (std::size_t i = 0; i < admission.opened; ++i) {
            players_[i].client->Service(now, result_.tally);
        }
        admission.nextSweep = now + 50'000;
    }
    return false;
}

void LoadThread::Settle() {
    std::map<int, int> inRoom;
    for (const Player& player : players_) {
        const ClientPhase phase = player.client->Phase();
        inRoom[player.client->Desc().room] += phase == ClientPhase::InRoom ? 1 : 0;
        result_.inRoom += phase == ClientPhase::InRoom ? 1 : 0;
        result_.refused += phase == ClientPhase::Refused ? 1 : 0;
        result_.noRoom += phase == ClientPhase::NoRoom ? 1 : 0;
        result_.failed += Settled(phase) ? (phase == ClientPhase::Gone ? 1 : 0) : 1;
    }
    for (Player& player : players_) {
        // A sender is not its own recipient: with 14 of 15 players in the room, each one's state
        // should reach 13.
        player.recipients = inRoom[player.client->Desc().room] - 1;
    }
}

void LoadThread::Wait(std::int64_t untilUs) {
    std::array<epoll_event, 256> events{};
    // A moment already past gives a zero timeout, which polls without blocking. 2,500 us becomes 0
    // s and 2,500,000 ns.
    const std::int64_t waitUs = std::max<std::int64_t>(0, untilUs - schedule_.NowUs());
    const timespec timeout{.tv_sec = waitUs / 1'000'000, .tv_nsec = (waitUs % 1'000'000) * 1000};
    const int ready = epoll_pwait2(epoll_, events.data(), static_cast<int>(events.size()), &timeout, nullptr);
    const std::int64_t now = schedule_.NowUs();
    // A failed wait returns -1 and services nobody. Sockets beyond the 256 slots stay readable and
    // are reported by a later wait.
    for (int i = 0; i < ready; ++i) {
        players_[events[static_cast<std::size_t>(i)].data.u64].client->Service(now, result_.tally);
    }
}

void LoadThread::Traffic(std::int64_t startUs) {
    // Drops what set-up counted, and reads the window only after the start was seen.
    result_.tally = LoadSupport::LoadTally({schedule_.windowBeginUs, schedule_.windowEndUs});
    // Late players come one after another over most of the time until the window, as players do,
    // and each sends once in its room.
    bool admitting = late_;
    // With 8 s left and 300 players, one opens every 20,000 us.
    Admission admission{.paceUs = (schedule_.windowBeginUs - schedule_.NowUs()) * 3 / 4 /
                                  static_cast<std::int64_t>(std::max<std::size_t>(players_.size(), 1))};
    bool windowOpen = false;
    bool windowClosed = false;
    std::uint64_t upAtBegin = 0;
    std::uint64_t downAtBegin = 0;
    std::size_t next = 0;
    // Late players start with the cycle under way.
    std::int64_t cycle = std::max<std::int64_t>(0, (schedule_.NowUs() - startUs) / kCycleUs + 1);
    while (schedule_.NowUs() < schedule_.endUs) {
        const std::int64_t now = schedule_.NowUs();
        // The window's opening ends admission even with players unsettled. Settle must run just
        // once, as it adds to the totals.
        if (admitting && (Admit(admission) || now >= schedule_.windowBeginUs)) {
            admitting = false;
            Settle();
        }
        if (!windowOpen && now >= schedule_.windowBeginUs) {
            windowOpen = true;
            upAtBegin = BytesUp();
            downAtBegin = BytesDown();
        }
        if (!windowClosed && now >= schedule_.windowEndUs) {
            windowClosed = true;
            result_.bytesUp = BytesUp() - upAtBegin;
            result_.bytesDown = BytesDown() - downAtBegin;
        }
        std::int64_t due = schedule_.endUs;
        // A thread that fell behind sends its overdue turns one after another instead of skipping
        // them.
        while (!order_.empty() && now < schedule_.windowEndUs) {
            Player& player = players_[order_[next]];
            due = startUs + cycle * kCycleUs + player.offsetUs;
            if (due > now) {
                break;
            }
            LoadClient& client = *player.client;
            client.Service(now, result_.tally);
            if (client.Phase() == ClientPhase::InRoom) {
                // Adding the index spreads calls and pings over the cycles: in cycle 7, player 3
                // has turn 10 and sends both, while player 4 has turn 11 and sends neither.
                const auto turn = cycle + static_cast<std::int64_t>(order_[next]);
                client.SendState(now, result_.tally, player.recipients);
                if (turn % kCallEvery == 0) {
                    client.SendCall(now, result_.tally, player.recipients);
                }
                if (turn % kPingEvery == 0) {
                    client.SendPing(now);
                }
            }
            if (++next == order_.size()) {
                next = 0;
                ++cycle;
            }
        }
        // Caps the sleep so that Admit is called again soon and the window's edges are noticed
        // promptly.
        const std::int64_t sweepEnd = std::min(now + (admitting ? 2'000 : 10'000), schedule_.endUs);
        Wait(std::min(due, sweepEnd));
    }
}

std::uint64_t LoadThread::BytesUp() const {
    std::uint64_t bytes = 0;
    for (const Player& player : players_) {
        bytes += player.client->BytesSent();
    }
    return bytes;
}

std::uint64_t LoadThread::BytesDown() const {
    std::uint64_t bytes = 0;
    for (const Player& player : players_) {
        bytes += player.client->BytesReceived();
    }
    return bytes;
}

}  // namespace Load
