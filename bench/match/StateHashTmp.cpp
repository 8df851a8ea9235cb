/*
 * Plays a seeded fifteen-player match and folds sampled component state from every world into one
 * hash, printed at the end with the frame count. Comparing the lines of two runs shows whether the
 * sampled state differed. The result depends on the order of worlds and components as well as on
 * their values.
 */
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <spdlog/spdlog.h>
#include "HeadlessMatch.h"
#include "platform/render/Renderer.h"
namespace {
// Each byte is xored in and then multiplied, so order matters; unsigned overflow wraps by
// definition.
void Mix(std::uint64_t& h, const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) { h ^= b[i]; h *= 1099511628211ull; }
}
void BM_StateHash(benchmark::State& state) {
    spdlog::set_level(spdlog::level::off);
    for (auto _ : state) {
        HeadlessMatch match({.players = 15, .scene = MatchScene::Building, .seed = 5, .seconds = static_cast<float>(state.range(0))}, [](const TimelineEvent&) {});
        std::uint64_t h = 1469598103934665603ull;
        while (match.Step() == MatchEnd::Running) {
            // Only every 30th frame is sampled, half a second of game time apart.
            if (match.frame() % 30) continue;
            for (int i = 0; i < match.size(); ++i) {
                Engine::World& w = match.world(i);
                Engine::World::Scope s(w);
                for (auto* c : w.FindObjectsOfType<Engine::Component>(true)) {
                    const Engine::Vector3 p = c->transform().position();
                    const Engine::Quaternion r = c->transform().rotation();
                    // Raw float bytes are hashed, so the smallest rounding difference changes the
                    // result, and 0.0 differs from -0.0.
                    Mix(h, &p, sizeof p); Mix(h, &r, sizeof r);
                    bool a = c->isActiveAndEnabled(); Mix(h, &a, 1);
                    if (auto* rr = dynamic_cast<Engine::Renderer*>(c)) { bool v = rr->isVisible(); Mix(h, &v, 1); }
                }
            }
        }
        std::printf("state hash %016llx frames %lld\n", (unsigned long long)h, (long long)match.frame());
    }
}
BENCHMARK(BM_StateHash)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);
}
