// A full 240-second match of fifteen clients on the in-process room service: how many seconds of
// game time run per second of machine time, and how much heap each client holds at the end.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>

#include <spdlog/spdlog.h>

#include "HeadlessMatch.h"

namespace {

constexpr int kPlayers = 15;
constexpr float kSeconds = 240.0f;

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_FullMatch15(benchmark::State& state) {
    spdlog::set_level(spdlog::level::off);  // the clients' log lines
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        const auto start = std::chrono::steady_clock::now();
        HeadlessMatch match({.players = kPlayers, .seed = 5, .seconds = kSeconds},
                            [](const TimelineEvent&) {});
        match.Run();
        const double machine =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::size_t after = HeapInUse();
        state.counters["game_s_per_machine_s"] = kSeconds / machine;
        state.counters["heap_bytes_per_client"] =
            static_cast<double>(after > before ? after - before : 0) / kPlayers;
        state.counters["frames"] = static_cast<double>(match.frame());
    }
}
BENCHMARK(BM_FullMatch15)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
