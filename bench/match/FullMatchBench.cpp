// A full 240-second match of fifteen clients on the in-process room service: how many seconds of
// game time run per second of machine time (all fifteen worlds, and the player's world alone, whose
// room holds its own character and fourteen remote copies), how much heap each client holds at the
// end, and how many allocations a frame makes once the round runs.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <new>

#include <spdlog/spdlog.h>

#include "HeadlessMatch.h"

namespace {

std::size_t gAllocations = 0;  // every operator new of the process, counted by the ones below

}  // namespace

// GCC takes the free below for a mismatch with the operator new it replaces; they do belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kPlayers = 15;
constexpr float kSeconds = 240.0f;
// From here on the round runs and every client is in the room: the frames that count as steady.
constexpr std::int64_t kSteadyFrom = static_cast<std::int64_t>(120.0f / HeadlessMatch::kFrameTime);

std::size_t HeapInUse() { return mallinfo2().uordblks; }

using Clock = std::chrono::steady_clock;

// range(0): 0 the bare grid of spots, 1 the building with the full character templates.
void BM_FullMatch15(benchmark::State& state) {
    spdlog::set_level(spdlog::level::off);  // the clients' log lines
    for (auto _ : state) {
        int events = 0;
        const std::size_t before = HeapInUse();
        const auto start = Clock::now();
        const MatchScene scene = state.range(0) == 0 ? MatchScene::Bare : MatchScene::Building;
        HeadlessMatch match({.players = kPlayers, .scene = scene, .seed = 5, .seconds = kSeconds},
                            [&](const TimelineEvent&) { ++events; });
        Clock::duration playerTime{};
        std::size_t playerAllocations = 0;
        match.SetWorldStepper([&](int index, Engine::World& world, float dt) {
            if (index != 0) return world.Step(dt);
            const std::size_t allocationsBefore = gAllocations;
            const auto stepStart = Clock::now();
            world.Step(dt);
            playerTime += Clock::now() - stepStart;
            if (match.frame() >= kSteadyFrom) playerAllocations += gAllocations - allocationsBefore;
        });
        std::size_t steadyAllocations = 0;
        MatchEnd end = MatchEnd::Running;
        while (end == MatchEnd::Running) {
            const std::size_t allocationsBefore = gAllocations;
            end = match.Step();
            if (match.frame() >= kSteadyFrom) steadyAllocations += gAllocations - allocationsBefore;
        }
        const double machine = std::chrono::duration<double>(Clock::now() - start).count();
        const std::size_t after = HeapInUse();
        const double steadyFrames = static_cast<double>(match.frame() - kSteadyFrom + 1);
        state.counters["game_s_per_machine_s"] = kSeconds / machine;
        state.counters["player_world_game_s_per_machine_s"] =
            kSeconds / std::chrono::duration<double>(playerTime).count();
        state.counters["heap_bytes_per_client"] =
            static_cast<double>(after > before ? after - before : 0) / kPlayers;
        state.counters["allocs_per_steady_frame"] = static_cast<double>(steadyAllocations) / steadyFrames;
        state.counters["player_allocs_per_steady_frame"] =
            static_cast<double>(playerAllocations) / steadyFrames;
        state.counters["frames"] = static_cast<double>(match.frame());
        state.counters["events"] = events;
    }
}
BENCHMARK(BM_FullMatch15)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
