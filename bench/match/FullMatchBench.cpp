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

// range(0): 0 the bare grid of spots, 1 the building with the full character templates.
void BM_FullMatch15(benchmark::State& state) {
    spdlog::set_level(spdlog::level::off);  // the clients' log lines
    for (auto _ : state) {
        int events = 0;
        const std::size_t before = HeapInUse();
        const auto start = std::chrono::steady_clock::now();
        const MatchScene scene = state.range(0) == 0 ? MatchScene::Bare : MatchScene::Building;
        HeadlessMatch match({.players = kPlayers, .scene = scene, .seed = 5, .seconds = kSeconds},
                            [&](const TimelineEvent&) { ++events; });
        match.Run();
        const double machine =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::size_t after = HeapInUse();
        state.counters["game_s_per_machine_s"] = kSeconds / machine;
        state.counters["heap_bytes_per_client"] =
            static_cast<double>(after > before ? after - before : 0) / kPlayers;
        state.counters["frames"] = static_cast<double>(match.frame());
        state.counters["events"] = events;
    }
}
BENCHMARK(BM_FullMatch15)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
