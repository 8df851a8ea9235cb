// The room service core without sockets: relay throughput for rooms of fifteen at the game's
// traffic, and how many players one core holds while delivering within a tick plus 10 ms.
#include "bench/server/GameTraffic.h"
#include "server/core/RoomService.h"

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace Server::Bench {
namespace {

using namespace std::chrono_literals;

ServiceSettings BenchSettings() {
    return ServiceSettings{.maxPeers = 1 << 20, .maxRooms = 1 << 20};
}

struct Player {
    PeerId peer;
    int actor;
    SequencedPacket state;
    std::vector<std::uint8_t> call;
    std::uint32_t sequence = 0;
};

// `rooms` rooms of fifteen players, each with its character.
class BenchRooms {
public:
    explicit BenchRooms(int rooms) : service_(BenchSettings(), std::make_shared<spdlog::logger>("bench")) {
        PeerId peer = 1;
        for (int room = 0; room < rooms; ++room) {
            for (int actor = 1; actor <= kRoomSize; ++actor, ++peer) {
                service_.Connect(peer, now_);
                const auto join = Packet(Hello());
                service_.Receive(peer, join, Channel::Reliable, now_);
                const auto enter = Packet(JoinOrCreate(room, actor == 1));
                service_.Receive(peer, enter, Channel::Reliable, now_);
                const auto character = Packet(CreateCharacter(actor));
                service_.Receive(peer, character, Channel::Reliable, now_);
                players_.push_back(Player{peer, actor, SequencedPacket(State(actor)), Packet(Call(actor))});
            }
        }
        Tick(now_);
    }

    // Player p's traffic due in tick `tick` of a second (20 ticks): a state every other tick, a
    // call every tenth, spread over the players.
    void SendTick(int tick, Time now, std::vector<Time>* scheduled = nullptr) {
        for (std::size_t i = 0; i < players_.size(); ++i) {
            SendDue(i, tick, now, scheduled);
        }
    }

    void SendDue(std::size_t i, int tick, Time now, std::vector<Time>* scheduled) {
        Player& player = players_[i];
        const int phase = static_cast<int>(i);
        if ((tick + phase) % 2 == 0) {
            service_.Receive(player.peer, player.state.With(++player.sequence), Channel::Unreliable, now);
            if (scheduled != nullptr) {
                scheduled->push_back(now);
            }
        }
        if ((tick + phase) % 10 == 0) {
            service_.Receive(player.peer, player.call, Channel::Reliable, now);
            if (scheduled != nullptr) {
                scheduled->push_back(now);
            }
        }
    }

    std::size_t Tick(Time now) {
        out_.Clear();
        service_.Tick(now, out_);
        std::size_t bytes = 0;
        for (const OutgoingPacket& packet : out_.packets) {
            bytes += packet.bytes.size();
        }
        return bytes;
    }

    RoomService& Service() { return service_; }
    std::size_t PlayerCount() const { return players_.size(); }

private:
    RoomService service_;
    std::vector<Player> players_;
    Outbox out_;
    Time now_{0};
};

// One iteration is one second of game traffic (20 ticks). Rate counters are per CPU second.
void BM_CoreRelay(benchmark::State& state) {
    BenchRooms rooms(static_cast<int>(state.range(0)));
    Time now{1s};
    const std::uint64_t queuedBefore = rooms.Service().Stats().messagesQueued;
    std::size_t bytesOut = 0;
    for (auto _ : state) {
        for (int tick = 0; tick < 20; ++tick) {
            rooms.SendTick(tick, now);
            now += 50ms;
            bytesOut += rooms.Tick(now);
        }
    }
    const double delivered = static_cast<double>(rooms.Service().Stats().messagesQueued - queuedBefore);
    state.counters["delivered"] = benchmark::Counter(delivered, benchmark::Counter::kIsRate);
    state.counters["bytes_out"] =
        benchmark::Counter(static_cast<double>(bytesOut), benchmark::Counter::kIsRate);
    state.counters["players"] = static_cast<double>(rooms.PlayerCount());
    state.SetItemsProcessed(static_cast<std::int64_t>(delivered));
}
BENCHMARK(BM_CoreRelay)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

// Real time: players send at their moments, the core ticks every 50 ms on this one thread; a
// message's delay runs from its send moment to the end of the tick that hands it to the transport.
// The core holds the load while p99 stays within 60 ms (a tick plus 10 ms).
void BM_CoreCapacity(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    BenchRooms rooms(players / kRoomSize);
    std::vector<double> delays;
    double busy = 0.0;
    double span = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto elapsed = [&] {
            return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now() - start);
        };
        constexpr int kTicks = 60;  // three seconds
        const Time offset{10s};
        std::vector<Time> scheduled;
        for (int tick = 0; tick < kTicks; ++tick) {
            // The tick's senders are spread evenly over its 50 ms.
            const std::size_t count = rooms.PlayerCount();
            for (std::size_t i = 0; i < count; ++i) {
                const Time due = Time{tick * 50'000} + Time{static_cast<std::int64_t>(i * 50'000 / count)};
                while (elapsed() < due) {
                    std::this_thread::yield();
                }
                const auto t0 = std::chrono::steady_clock::now();
                std::vector<Time> sent;
                rooms.SendDue(i, tick % 20, offset + due, &sent);
                for (std::size_t n = 0; n < sent.size(); ++n) {
                    scheduled.push_back(due);
                }
                busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            }
            const Time tickAt{(tick + 1) * 50'000};
            while (elapsed() < tickAt) {
                std::this_thread::yield();
            }
            const auto t0 = std::chrono::steady_clock::now();
            rooms.Tick(offset + tickAt);
            busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            const Time done = elapsed();
            for (const Time sentAt : scheduled) {
                delays.push_back(std::chrono::duration<double, std::milli>(done - sentAt).count());
            }
            scheduled.clear();
        }
        span += std::chrono::duration<double>(elapsed()).count();
    }
    state.counters["players"] = players;
    state.counters["p50_ms"] = Percentile(delays, 0.50);
    state.counters["p99_ms"] = Percentile(delays, 0.99);
    state.counters["max_ms"] = Percentile(delays, 1.0);
    state.counters["cpu_load"] = busy / span;
}
BENCHMARK(BM_CoreCapacity)
    ->Arg(15)
    ->Arg(1500)
    ->Arg(3000)
    ->Arg(4500)
    ->Arg(6000)
    ->Arg(7500)
    ->Arg(9000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Server::Bench
